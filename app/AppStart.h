#pragma once
/// \file
/// The steps of program start, one function each, so that the program and the test
/// harnesses start the same way.

#include <QIcon>
#include <QString>

#include <functional>

class OstrixApplication;
class QQmlEngine;
class QSettings;
class QTranslator;

/// Organisation "Vyra Systems", version "2024.7.1+11", application "Velmora Player"; these
/// select the settings store and the standard folders.
void setApplicationIdentity();

/// "Ostrix.log" in the writable application local data folder.
QString logFilePath();
/// Creates the folder of the log file when missing and hands the file to the process log;
/// false (the log keeps buffering) when it cannot be opened.
bool openProcessLog();

/// Copies the camera plug-in lists of the settings into the environment variables of the
/// camera layer; a key missing from the store leaves its variable untouched.
void applyCameraLayerEnvironment(const QSettings& settings);

/// The window icon in its eight square sizes.
QIcon applicationIcon();

/// The interface language: the system locale's name, or the stored override code when
/// "overrideLanguage" is true and the code is not empty.
QString interfaceLanguageCode(const QSettings& settings);
/// Loads "Ostrix_" + code from ":/i18n" and installs it when found.
bool installTranslation(QTranslator& translator, const QString& code);

/// Import path ":/", the Quick styles, the dark palette changes and the icon font.
void setupStyle(OstrixApplication* application, QQmlEngine& engine);
/// The image providers and QML types of the program, in registration order, ending with
/// "Backend". Registrations are process-wide; call once.
void registerAllQmlTypes(QQmlEngine& engine);

/// The program: returns the process exit code. `afterLoad`, when given, runs once the
/// main window is loaded, before the event loop starts (test harnesses drive the window
/// from there).
int runOstrix(int argc, char** argv, const std::function<void(OstrixApplication&)>& afterLoad = {});
