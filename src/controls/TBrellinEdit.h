// TBrellinEdit: the single-line entry field for every number the user types
// (quantities, costs, prices, percentages, record identifiers).
//
// It is a QLineEdit with a digit mask, a key filter, a range check on leaving
// and zero padding of the decimals. Windows read and write the value only
// through AsInteger and AsFloat; they never parse the text themselves.
//
// Mask: runs of "0" with at most one ".", optionally led by "$" (money,
// shown with a leading "$" while the field does not have the focus). N, the
// integer places, counts the "0" before the period; D, the decimal places,
// the characters after it. Setting the mask corrects it on the spot (with a
// message) and derives the range and the typing limit from it; RangeLow and
// RangeHigh written afterwards override the derived range.
//
// Input: typed characters pass a filter (digits, one ".", a "-" only at the
// start, and only when the digits still fit the mask). Pasted, dropped and
// input-method text is accepted only when it could have been typed key by
// key from the same starting point; otherwise it is refused as a whole. A
// change that removes the period from a text whose integer part then no
// longer fits (N + 1 characters) is undone.
//
// Focus: entering removes the "$" and selects the text; leaving turns an
// empty field into "0" (unless LeaveBlank), checks the range (the focus
// stays in the field with "The number must be between … and …" when it
// fails), pads the decimals with zeros and puts the "$" back. Moving to
// another window, a popup or a message box is not leaving the field.
//
// Notifications: entered(), changed(), exited() and keyPressed() stand for
// the field's enter, change, exit and key-press events. changed() is not
// emitted for a refused change, exited() not when the range check fails or
// a blank field is left blank. Use them rather than QLineEdit's own signals,
// which know nothing of refused changes.
//
// Designer: promote a QLineEdit to arvo::TBrellinEdit (header
// "controls/TBrellinEdit.h") and add the properties as dynamic properties in
// this order: EditMask, RangeHigh, RangeLow, PopulateZeros, DataType
// ("DTDouble"/"DTInteger"), LeaveBlank.
//
// Errors: conversion failures of AsInteger and AsFloat show an error box
// through LogMessageDlg and give 0; nothing is thrown.
// Thread: user-interface thread only.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QString>

namespace arvo {

class TBrellinEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE setAbout STORED false)
    Q_PROPERTY(QString EditMask READ EditMask WRITE setEditMask)
    Q_PROPERTY(QString RangeHigh READ RangeHigh WRITE setRangeHigh)
    Q_PROPERTY(QString RangeLow READ RangeLow WRITE setRangeLow)
    Q_PROPERTY(bool PopulateZeros READ PopulateZeros WRITE setPopulateZeros)
    Q_PROPERTY(TDataType DataType READ DataType WRITE setDataType)
    Q_PROPERTY(bool LeaveBlank READ LeaveBlank WRITE setLeaveBlank)

public:
    // The kind of number: with decimals, or a whole 32-bit number.
    enum TDataType : quint8 { DTDouble, DTInteger };
    Q_ENUM(TDataType)

    // A new field: mask "0", DTDouble, range -32768 to 32767, PopulateZeros
    // on, LeaveBlank off, empty text, no typing limit.
    explicit TBrellinEdit(QWidget* parent = nullptr);
    ~TBrellinEdit() override;

    // A fixed credit line; writes are ignored.
    QString About() const;
    void setAbout(const QString&) {}

    QString EditMask() const { return editMask_; }
    // Corrects and stores the mask, then derives the typing limit (mask
    // length + 1) and the range. Messages: "A $ can only be used at the
    // beginning of the mask.", "Only values allowed for mask are 0,$, and .",
    // "Only one period allowed in the mask!!!". In a DTInteger field the
    // period and what follows it are dropped silently.
    void setEditMask(const QString& mask);

    QString RangeHigh() const { return rangeHigh_; }
    void setRangeHigh(const QString& high) { rangeHigh_ = high; }
    QString RangeLow() const { return rangeLow_; }
    void setRangeLow(const QString& low) { rangeLow_ = low; }

    bool PopulateZeros() const { return populateZeros_; }
    void setPopulateZeros(bool on) { populateZeros_ = on; }
    bool LeaveBlank() const { return leaveBlank_; }
    void setLeaveBlank(bool on) { leaveBlank_ = on; }

    TDataType DataType() const { return dataType_; }
    // Switching to DTInteger cuts a mask at its period with "Floating
    // numbers not allowed for integer!"; range and typing limit stay.
    void setDataType(TDataType type);

    // The value. Empty text and "-" read as 0. Reading text that is no
    // 32-bit integer (AsInteger) or no decimal number (AsFloat) shows an
    // error box and gives 0.
    int AsInteger() const;
    double AsFloat() const;
    // Writes the decimal text (with "$" on a money field). AsFloat writes at
    // most 15 significant digits, never in exponent form, then pads the
    // decimals; a value that is not finite shows "An Error occurred trying to
    // convert the number to a string." and leaves the text alone.
    void setAsInteger(int value);
    void setAsFloat(double value);

    // Mask terms.
    bool isMoney() const { return dollar_; }
    int integerPlaces() const;  // N
    int decimalPlaces() const;  // D
    // The longest text the user can type (0: no limit). Texts written by
    // the program are never cut.
    int maxTypedLength() const { return maxTypedLength_; }

    // The text as of the last accepted change.
    QString lastAcceptedText() const { return lastAccepted_; }

public slots:
    // Pastes the clipboard if its text could be typed key by key here;
    // otherwise does nothing. Hides QLineEdit::paste (not virtual): the
    // keyboard, the context menu and calls through TBrellinEdit all land
    // here.
    void paste();

signals:
    // The focus came into the field (before the "$" is removed).
    void entered();
    // An accepted change of the text, by the user or the program.
    void changed(const QString& text);
    // The field was left with a value in range (after padding and "$").
    void exited();
    // A key the filter passed on: digits, "-", ".", and also Backspace
    // ('\b') and Enter ('\r'). Not emitted for a character that replaces a
    // selection.
    void keyPressed(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class ChangeGuard;
    struct EditState;
    enum class Verdict { Discard, PassOn, ReplaceSelection };
    enum class Leave { Left, LeftBlank, Stayed };

    EditState currentState() const;
    Verdict judgeKey(const EditState& state, QChar c) const;
    bool fits(const QString& text, int caret, QChar c) const;
    bool acceptsTyped(EditState state, const QString& typed) const;
    bool refusesChange(const QString& newText) const;
    void onTextChanged(const QString& text);
    void pasteFrom(QClipboard::Mode mode);

    void enterField();
    Leave leaveField();
    bool inRange() const;
    QString padded(QString text) const;
    QString valueText() const;
    void deriveRange();
    void applyKindHints();

    QString editMask_ = QStringLiteral("0");
    QString rangeHigh_ = QStringLiteral("32767");
    QString rangeLow_ = QStringLiteral("-32768");
    QString lastAccepted_ = QStringLiteral("0");
    TDataType dataType_ = DTDouble;
    bool dollar_ = false;
    bool populateZeros_ = true;
    bool leaveBlank_ = false;
    int maxTypedLength_ = 0;
    bool entered_ = false;     // between entering and leaving the field
    bool refocusing_ = false;  // taking the focus back after a failed check
    bool restoring_ = false;   // putting back the last accepted text
};

}  // namespace arvo
