#pragma once
/// \file
/// Registration of the application types of the QML module "com.vyra" 1.0.

/// Registers the application types of "com.vyra" 1.0 in their fixed order (the root
/// object "Backend" is registered by the start-up after the "zvkir" initialiser).
void registerQmlTypes();
