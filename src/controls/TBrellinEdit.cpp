#include "controls/TBrellinEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QValidator>
#include <cmath>
#include <limits>
#include <optional>

#include "config/MessageLog.h"

namespace arvo {

namespace {

void showError(const QString& text) { LogMessageDlg(text.toStdString(), MsgType::Error, Btn::OK); }

// Characters before the first "." (the whole text without one), sign included.
int integerPartLength(const QString& text) {
    const int dot = text.indexOf(u'.');
    return dot < 0 ? int(text.size()) : dot;
}

int decimalLength(const QString& text) {
    const int dot = text.indexOf(u'.');
    return dot < 0 ? 0 : int(text.size()) - dot - 1;
}

std::optional<qint32> parseInt32(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shape.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(v);
}

// A decimal number with "." as separator, whatever the user's locale;
// "123." and ".5" are numbers, an exponent is allowed (the derived bound
// "1.7E+0308" has one).
std::optional<double> parseFloat(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!shape.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The shortest general form with at most 15 significant digits, written out
// in full: an exponent form in the field would read back as garbage.
QString shortestDecimal(double value) {
    if (value == 0) return QStringLiteral("0");  // also turns -0 into 0
    QString general = QString::number(value, 'g', 15);
    const int e = general.indexOf(u'e');
    if (e < 0) return general;
    const bool negative = general.startsWith(u'-');
    const int exponent = general.mid(e + 1).toInt();
    QString digits = general.left(e);
    if (negative) digits.remove(0, 1);
    digits.remove(u'.');
    const int point = exponent + 1;  // digits before the decimal point
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), u'0');
    else
        out = digits.left(point) + u'.' + digits.mid(point);
    return negative ? u'-' + out : out;
}

// Focus moves within the window, as opposed to the window losing the focus
// to another window, a popup menu or a message box.
bool isNavigation(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

}  // namespace

struct TBrellinEdit::EditState {
    QString text;
    int selStart = 0;
    int selLength = 0;
    int cursor = 0;
    int caret() const { return selLength > 0 ? selStart : cursor; }
};

// Undoes a user's edit that removes the period from a text that no longer
// fits without it, before anyone hears of the change. Changes the program
// makes are not undone by the line edit; onTextChanged puts those back.
class TBrellinEdit::ChangeGuard : public QValidator {
public:
    explicit ChangeGuard(TBrellinEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int&) const override {
        return edit_->refusesChange(input) ? Invalid : Acceptable;
    }

private:
    const TBrellinEdit* edit_;
};

TBrellinEdit::TBrellinEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new ChangeGuard(this));
    connect(this, &QLineEdit::textChanged, this, &TBrellinEdit::onTextChanged);
    applyKindHints();
}

TBrellinEdit::~TBrellinEdit() = default;

QString TBrellinEdit::About() const {
    return QStringLiteral("TBrellinEdit: numeric entry field of ArvoInventory");
}

int TBrellinEdit::integerPlaces() const {
    QString digits = editMask_;
    digits.remove(u'$');
    return integerPartLength(digits);
}

int TBrellinEdit::decimalPlaces() const {
    QString digits = editMask_;
    digits.remove(u'$');
    return decimalLength(digits);
}

void TBrellinEdit::setEditMask(const QString& mask) {
    dollar_ = false;
    QString result;
    bool misplacedDollar = false;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'0' || c == u'.') {
            result += c;
        } else if (c == u'$') {
            if (i == 0) {
                dollar_ = true;
                result += c;
                if (text().isEmpty() || text() == QStringLiteral("0")) setText(QStringLiteral("$0"));
            } else {
                misplacedDollar = true;
            }
        }
    }
    if (misplacedDollar) showError(QStringLiteral("A $ can only be used at the beginning of the mask."));
    if (result.compare(mask, Qt::CaseInsensitive) != 0)
        showError(QStringLiteral("Only values allowed for mask are 0,$, and ."));

    // Every period after the first goes, not just the second one: a mask
    // with two periods would count one of them as a decimal place.
    const int firstDot = result.indexOf(u'.');
    if (firstDot >= 0 && result.indexOf(u'.', firstDot + 1) >= 0) {
        const QString head = result.left(firstDot + 1);
        QString tail = result.mid(firstDot + 1);
        tail.remove(u'.');
        result = head + tail;
        showError(QStringLiteral("Only one period allowed in the mask!!!"));
    }

    editMask_ = result;
    if (dataType_ == DTInteger && editMask_.contains(u'.')) editMask_.truncate(editMask_.indexOf(u'.'));
    maxTypedLength_ = int(editMask_.size()) + 1;  // room for a minus sign
    deriveRange();
}

void TBrellinEdit::deriveRange() {
    if (editMask_ == QStringLiteral("0")) {
        if (dataType_ == DTInteger) {
            rangeHigh_ = QStringLiteral("32767");
            rangeLow_ = QStringLiteral("-32768");
        } else {
            rangeHigh_ = QStringLiteral("1.7E+0308");
            rangeLow_ = QStringLiteral("-1.7E+0308");
        }
        return;
    }
    const QString nines = QString(integerPlaces(), u'9');
    rangeHigh_ = dataType_ == DTInteger ? nines : nines + u'.' + QString(decimalPlaces(), u'9');
    rangeLow_ = u'-' + rangeHigh_;
}

void TBrellinEdit::setDataType(TDataType type) {
    if (type == dataType_) return;
    dataType_ = type;
    if (dataType_ == DTInteger && editMask_.contains(u'.')) {
        editMask_.truncate(editMask_.indexOf(u'.'));
        showError(QStringLiteral("Floating numbers not allowed for integer!"));
    }
    applyKindHints();
}

void TBrellinEdit::applyKindHints() {
    setInputMethodHints(dataType_ == DTInteger ? Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText
                                               : Qt::ImhFormattedNumbersOnly);
}

// --- Typing ---------------------------------------------------------------

TBrellinEdit::EditState TBrellinEdit::currentState() const {
    EditState s;
    s.text = text();
    s.cursor = cursorPosition();
    if (hasSelectedText()) {
        s.selStart = selectionStart();
        s.selLength = int(selectedText().size());
    }
    return s;
}

TBrellinEdit::Verdict TBrellinEdit::judgeKey(const EditState& state, QChar c) const {
    if (dataType_ == DTInteger && c == u'.') return Verdict::Discard;
    if (c != u'-' && c != u'.' && !(c >= u'0' && c <= u'9')) return Verdict::Discard;

    Verdict verdict;
    if (c == u'-') {
        verdict = state.caret() == 0 ? Verdict::PassOn : Verdict::Discard;
    } else if (c == u'.' && state.text.contains(u'.')) {
        const QString selected = state.text.mid(state.selStart, state.selLength);
        verdict = selected.contains(u'.') ? Verdict::PassOn : Verdict::Discard;
    } else if (state.selLength > 0) {
        return Verdict::ReplaceSelection;
    } else {
        verdict = fits(state.text, state.cursor, c) ? Verdict::PassOn : Verdict::Discard;
    }
    // A character the field lets through still has to fit the typing limit.
    if (verdict == Verdict::PassOn && maxTypedLength_ > 0 &&
        state.text.size() - state.selLength + 1 > maxTypedLength_)
        return Verdict::Discard;
    return verdict;
}

// Whether c, typed with no selection and the caret after `caret`
// characters, fits the mask. The length test looks at the text with c
// appended, wherever the caret stands.
bool TBrellinEdit::fits(const QString& text, int caret, QChar c) const {
    const int n = integerPlaces();
    const int d = decimalPlaces();
    const QString appended = text + c;
    const int length = int(appended.size());
    const int period = int(appended.indexOf(u'.')) + 1;  // 1-based, 0 when none
    const int sign = appended.startsWith(u'-') ? 1 : 0;
    if (period == 0) return length <= n + sign;
    if (c == u'.') return integerPartLength(text) - caret <= d;  // what follows the new period
    if (caret < period) return integerPartLength(text) < n + sign;
    return length <= period + d;
}

// Whether the field would take `typed` one key at a time from `state`,
// each key passing the filter and each intermediate text the change rule.
bool TBrellinEdit::acceptsTyped(EditState state, const QString& typed) const {
    QString last = state.text;
    for (const QChar c : typed) {
        if (judgeKey(state, c) == Verdict::Discard) return false;
        const int at = state.selLength > 0 ? state.selStart : state.cursor;
        state.text = state.text.left(at) + c + state.text.mid(at + state.selLength);
        state.cursor = at + 1;
        state.selStart = state.selLength = 0;
        if (last.contains(u'.') && !state.text.contains(u'.') && state.text.size() > integerPlaces() + 1)
            return false;
        last = state.text;
    }
    return true;
}

void TBrellinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        // X11 binds Ctrl+Shift+Insert to the selection clipboard.
        const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                               event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        pasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit keyPressed(QChar(key == Qt::Key_Backspace ? 8 : 13));
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl without Alt is a shortcut (Ctrl+Alt is AltGr on Windows).
    const bool shortcut = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
    if (typed.isEmpty() || !typed.at(0).isPrint() || shortcut || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (typed.size() > 1) {  // a composed key: all of it or nothing
        if (acceptsTyped(currentState(), typed))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    switch (judgeKey(currentState(), typed.at(0))) {
        case Verdict::Discard:
            event->accept();
            return;
        case Verdict::PassOn:
            emit keyPressed(typed.at(0));
            QLineEdit::keyPressEvent(event);
            return;
        case Verdict::ReplaceSelection:
            QLineEdit::keyPressEvent(event);
            return;
    }
}

void TBrellinEdit::paste() { pasteFrom(QClipboard::Clipboard); }

void TBrellinEdit::pasteFrom(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (clip.isEmpty() && !hasSelectedText()) return;
    if (!acceptsTyped(currentState(), clip)) return;
    insert(clip);
}

void TBrellinEdit::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!isReadOnly() && data && data->hasText()) {
        // The line edit drops at the pointer, with no selection.
        EditState state;
        state.text = text();
        state.cursor = cursorPositionAt(event->position().toPoint());
        if (!acceptsTyped(state, data->text())) {
            event->ignore();
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

void TBrellinEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!isReadOnly() && !commit.isEmpty()) {
        EditState state = currentState();
        if (event->replacementLength() > 0) {
            state.selStart = qBound(0, state.cursor + event->replacementStart(), int(state.text.size()));
            state.selLength = qMin(event->replacementLength(), int(state.text.size()) - state.selStart);
        }
        if (!acceptsTyped(state, commit)) {
            // Keep the composition going; drop only the committed text.
            QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
            QLineEdit::inputMethodEvent(&withoutCommit);
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

void TBrellinEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Middle-click pastes the selection clipboard where it has one.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        EditState state;
        state.text = text();
        state.cursor = cursorPosition();
        if (!acceptsTyped(state, QGuiApplication::clipboard()->text(QClipboard::Selection))) {
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TBrellinEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    // The menu's Paste must go through the same check as Ctrl+V.
    const QString pasteCaption = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (!action->text().startsWith(pasteCaption)) continue;
        QObject::disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, &TBrellinEdit::paste);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// --- Text changes ---------------------------------------------------------

bool TBrellinEdit::refusesChange(const QString& newText) const {
    return lastAccepted_.contains(u'.') && !newText.contains(u'.') && newText.size() > integerPlaces() + 1;
}

void TBrellinEdit::onTextChanged(const QString& newText) {
    if (refusesChange(newText)) {
        restoring_ = true;
        setText(lastAccepted_);
        restoring_ = false;
        return;
    }
    lastAccepted_ = newText;
    // Putting the last accepted text back is no change to report.
    if (!restoring_) emit changed(newText);
}

// --- Entering and leaving -------------------------------------------------

void TBrellinEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (refocusing_) return;
    // Coming back from another window or a popup is not entering anew; the
    // first focus of a new window is.
    if (!isNavigation(event->reason()) && entered_) return;
    enterField();
}

void TBrellinEdit::enterField() {
    entered_ = true;
    emit entered();
    if (dollar_ && text().contains(u'$')) setText(text().mid(1));
    selectAll();
}

void TBrellinEdit::focusOutEvent(QFocusEvent* event) {
    if (!entered_ || !isNavigation(event->reason())) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (!isVisible() || !isEnabled()) {
        // Hidden or disabled while focused: there is nothing left to check.
        entered_ = false;
        QLineEdit::focusOutEvent(event);
        return;
    }
    switch (leaveField()) {
        case Leave::Stayed:
            // The focus is back in the field; the line edit must not treat
            // this as losing it.
            return;
        case Leave::LeftBlank:
            entered_ = false;
            QLineEdit::focusOutEvent(event);
            return;
        case Leave::Left:
            entered_ = false;
            QLineEdit::focusOutEvent(event);
            emit exited();
            return;
    }
}

TBrellinEdit::Leave TBrellinEdit::leaveField() {
    if (text().isEmpty()) {
        if (leaveBlank_) return Leave::LeftBlank;
        setText(QStringLiteral("0"));
    }
    if (!inRange()) {
        // Take the focus back before the message: a modal box would
        // otherwise hand the focus to the widget the user was heading for.
        refocusing_ = true;
        setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
        selectAll();
        showError(QStringLiteral("The number must be between ") + rangeLow_ + QStringLiteral(" and ") +
                  rangeHigh_ + u'.');
        return Leave::Stayed;
    }
    if (populateZeros_) setText(padded(text()));
    if (dollar_ && !lastAccepted_.startsWith(u'$')) setText(u'$' + lastAccepted_);
    setCursorPosition(0);
    deselect();
    return Leave::Left;
}

// A text that is no number (a lone "-", two signs) fails like a value out
// of range, so the field is never left holding it. A bound that is no
// number sets no limit on its side: a field must never trap the focus. A
// read-only field cannot be corrected, so it never keeps the focus.
bool TBrellinEdit::inRange() const {
    const QString value = valueText();
    if (value.isEmpty() || isReadOnly()) return true;
    double v = 0;
    if (dataType_ == DTInteger) {
        const auto i = parseInt32(value);
        if (!i) return false;
        v = *i;
    } else {
        const auto f = parseFloat(value);
        if (!f) return false;
        v = *f;
    }
    const auto low = parseFloat(rangeLow_);
    const auto high = parseFloat(rangeHigh_);
    return (!low || *low <= v) && (!high || v <= *high);
}

QString TBrellinEdit::padded(QString t) const {
    const int k = decimalLength(t);
    if (t.isEmpty()) t = QStringLiteral("0");
    if (t.startsWith(u'.')) t.prepend(u'0');
    const int d = decimalPlaces();
    if (k < d) {
        if (!t.contains(u'.')) t += u'.';
        t += QString(d - k, u'0');
    }
    return t;
}

// --- Values ---------------------------------------------------------------

QString TBrellinEdit::valueText() const {
    QString t = text();
    if (dollar_ && t.contains(u'$')) t.remove(0, 1);
    return t;
}

int TBrellinEdit::AsInteger() const {
    const QString t = valueText();
    // A money field holding only "$" reads as 0, as it does through AsFloat.
    if (t.isEmpty() || t == QStringLiteral("-")) return 0;
    if (const auto v = parseInt32(t)) return *v;
    showError(QStringLiteral("Error Occured trying to convert String: '") + t + QStringLiteral(" to Integer."));
    return 0;
}

double TBrellinEdit::AsFloat() const {
    if (text() == QStringLiteral("$")) return 0;
    const QString t = valueText();
    if (t.isEmpty() || t == QStringLiteral("-")) return 0;
    if (const auto v = parseFloat(t)) return *v;
    showError(QStringLiteral("Error Occured trying to convert string: '") + t + QStringLiteral(" to Float."));
    return 0;
}

void TBrellinEdit::setAsInteger(int value) {
    const QString number = QString::number(value);
    setText(dollar_ ? u'$' + number : number);
}

void TBrellinEdit::setAsFloat(double value) {
    if (!std::isfinite(value)) {
        showError(QStringLiteral("An Error occurred trying to convert the number to a string."));
        return;
    }
    QString t = shortestDecimal(value);
    if (dollar_) t.prepend(u'$');
    setText(populateZeros_ ? padded(t) : t);
}

}  // namespace arvo
