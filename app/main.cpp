/*
 * Hands the command line to `runOstrix` and returns its result as the exit code.
 */
#include "AppStart.h"

int main(int argc, char** argv)
{
    return runOstrix(argc, argv);
}
