#pragma once
/// \file
/// `IrigRangeValidator`: accepts an IRIG time typed into a text field only when it is
/// complete, well formed and inside a range.

#include <QValidator>

#include "document/DocumentTypes.h"
#include "zvk/DateTime.h"

/// Validates "[yyyy:]ddd:hh:nn:ss.mmm[uuu]" (year with `inputHasYear`, microseconds with
/// `inputHasMicrosecondPrecision`), either as an absolute time or, with
/// `inputHasRelativeTime`, as a span since `fileFirstTime` whose day may be 0. A text is
/// Acceptable only when complete and inside [earliest, latest] (and, relative, not past
/// `fileLastTime`); anything else, however malformed, is Intermediate, so typing is never
/// blocked. Without a year the absolute comparison ignores the year. Changing a property
/// emits its signal and then `changed()`. GUI thread only.
class IrigRangeValidator : public QValidator {
    Q_OBJECT
    Q_PROPERTY(zvk::CDateTime earliest READ earliest WRITE setEarliest NOTIFY earliestChanged)
    Q_PROPERTY(zvk::CDateTime latest READ latest WRITE setLatest NOTIFY latestChanged)
    Q_PROPERTY(zvk::CDateTime fileFirstTime READ fileFirstTime WRITE setFileFirstTime NOTIFY fileFirstTimeChanged)
    Q_PROPERTY(zvk::CDateTime fileLastTime READ fileLastTime WRITE setFileLastTime NOTIFY fileLastTimeChanged)
    Q_PROPERTY(bool inputHasMicrosecondPrecision READ inputHasMicrosecondPrecision WRITE
            setInputHasMicrosecondPrecision NOTIFY inputHasMicrosecondPrecisionChanged)
    Q_PROPERTY(bool inputHasYear READ inputHasYear WRITE setInputHasYear NOTIFY inputHasYearChanged)
    Q_PROPERTY(bool inputHasRelativeTime READ inputHasRelativeTime WRITE setInputHasRelativeTime NOTIFY
            inputHasRelativeTimeChanged)

public:
    explicit IrigRangeValidator(QObject* parent = nullptr);

    /// Intermediate or Acceptable; never changes the text or the position.
    State validate(QString& input, int& position) const override;
    void fixup(QString&) const override {}

    zvk::CDateTime earliest() const { return m_earliest; }
    void setEarliest(const zvk::CDateTime& value);
    zvk::CDateTime latest() const { return m_latest; }
    void setLatest(const zvk::CDateTime& value);
    zvk::CDateTime fileFirstTime() const { return m_fileFirstTime; }
    void setFileFirstTime(const zvk::CDateTime& value);
    zvk::CDateTime fileLastTime() const { return m_fileLastTime; }
    void setFileLastTime(const zvk::CDateTime& value);
    bool inputHasMicrosecondPrecision() const { return m_inputHasMicrosecondPrecision; }
    void setInputHasMicrosecondPrecision(bool value);
    bool inputHasYear() const { return m_inputHasYear; }
    void setInputHasYear(bool value);
    bool inputHasRelativeTime() const { return m_inputHasRelativeTime; }
    void setInputHasRelativeTime(bool value);

    /// Registers the type as "IrigRangeValidator" in "com.vyra" 1.0.
    static void declareQML();

signals:
    void earliestChanged();
    void latestChanged();
    void fileFirstTimeChanged();
    void fileLastTimeChanged();
    void inputHasMicrosecondPrecisionChanged();
    void inputHasYearChanged();
    void inputHasRelativeTimeChanged();

private:
    template <typename T>
    void Set(T& stored, const T& value, void (IrigRangeValidator::*changed)());

    zvk::CDateTime m_earliest;
    zvk::CDateTime m_latest;
    zvk::CDateTime m_fileFirstTime;
    zvk::CDateTime m_fileLastTime;
    bool m_inputHasMicrosecondPrecision = true;
    bool m_inputHasYear = false;
    bool m_inputHasRelativeTime = false;
};
