#pragma once
/// \file
/// Registration of the QML modules "com.vyra" 1.0, "com.vyra.zvkir" 1.0 and
/// "com.vyra.zvkui" 1.0.

#include <vector>

class QQmlEngine;

/// Registers the application types of "com.vyra" 1.0 in their fixed order (the root
/// object "Backend" is registered by the start-up after the "zvkir" initialiser).
void registerQmlTypes();

/// Adds the "palettes" and "preview" image providers to `engine` (none for a null
/// engine), registers the types of "com.vyra.zvkir" 1.0 in their fixed order and then
/// calls `zvkuiInitPlugin`. Once, on the GUI thread, before any QML is loaded.
void zvkirInitPlugin(QQmlEngine* engine);
/// Registers the toolkit types of "com.vyra.zvkui" 1.0 in their fixed order.
void zvkuiInitPlugin();

/// One registration of a QML module, in the order it is made.
struct SQmlRegistration {
    enum EKind { Creatable, Uncreatable, AttachedOnly, Namespace, Singleton, MetaType };
    /// QML name; for a meta-type the native type's name.
    const char* name;
    EKind kind;
    /// The refusal text of an uncreatable type, empty otherwise.
    const char* reason;
    /// Makes the registration; null while the class belongs to a part of the program
    /// that does not exist yet, which is then left out.
    void (*registerType)(const char* uri, const char* name, const char* reason);
};

/// The registrations of "com.vyra.zvkir" and of "com.vyra.zvkui", in order.
const std::vector<SQmlRegistration>& zvkirRegistrations();
const std::vector<SQmlRegistration>& zvkuiRegistrations();
