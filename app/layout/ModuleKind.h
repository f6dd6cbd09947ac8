#pragma once
/// \file
/// The enumeration holders of the module layout: module kinds, text sizes and the
/// directions in which a frame is split to place a module.

#include <QObject>

/// Holds the kinds of module a frame can show; QML writes `ModuleKind.IMAGERY_VIEW`.
/// The numbers are what workspace files store.
class ModuleKind : public QObject {
    Q_OBJECT
public:
    enum ModuleKindEnum {
        EMPTY_TEST = 0,
        IMAGERY_VIEW = 1,
        METADATA = 2,
        STATS = 3,
        TEMPORAL_PLOT = 4,
        LINE_PROFILE_PLOT = 5,
        SOURCE_INFO = 6,
        RECORD_INFO = 7,
        MEASUREMENT_FUNCTIONS = 8,
    };
    Q_ENUM(ModuleKindEnum)

    explicit ModuleKind(QObject* parent = nullptr) : QObject(parent) {}
    /// Registers this class as the creatable type "ModuleKind" of "com.vyra" 1.0.
    static void declareQML();
};

/// Holds the text sizes of a module's view; QML writes `TextSize.LARGE`.
class TextSize : public QObject {
    Q_OBJECT
public:
    enum TextSizeEnum { SMALL = 0, MEDIUM = 1, LARGE = 2 };
    Q_ENUM(TextSizeEnum)

    explicit TextSize(QObject* parent = nullptr) : QObject(parent) {}
    /// Registers this class as the creatable type "TextSize" of "com.vyra" 1.0.
    static void declareQML();
};

/// Holds the sides on which a frame is split to place a module.
class PlacementDirection : public QObject {
    Q_OBJECT
public:
    enum PlacementDirectionEnum { PLACE_ON_TOP = 0, PLACE_ON_BOTTOM = 1, PLACE_ON_LEFT = 2, PLACE_ON_RIGHT = 3 };
    Q_ENUM(PlacementDirectionEnum)

    explicit PlacementDirection(QObject* parent = nullptr) : QObject(parent) {}
    /// Registers this class as the creatable type "PlacementDirection" of "com.vyra" 1.0.
    static void declareQML();
};
