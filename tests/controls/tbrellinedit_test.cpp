// The numeric entry field, driven like a user drives it: real key events in
// a shown window, Tab to enter and leave, the clipboard, drops and input
// method commits.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "controls/TBrellinEdit.h"
#include "platform/gui/GuiFrontend.h"
#include "support/TestEnv.h"

namespace arvo {
namespace {

using Msgs = std::vector<std::string>;
// Short names for the two data types, so the case tables below can set `.type` without the class
// prefix.
constexpr auto DTDouble = TBrellinEdit::DTDouble;
constexpr auto DTInteger = TBrellinEdit::DTInteger;

// The exact wording the field reports when it corrects a mask or a data type. The mask table
// compares whole message lists against these, so both wording and order count.
const std::string kDollarMsg = "A $ can only be used at the beginning of the mask.";
const std::string kAllowedMsg = "Only values allowed for mask are 0,$, and .";
const std::string kPeriodMsg = "Only one period allowed in the mask!!!";
const std::string kIntegerMsg = "Floating numbers not allowed for integer!";

// Key script: printable characters are typed as they are; these stand for
// keys without a character of their own.
constexpr char kPaste = '\x16';  // the platform's paste shortcut
// Like kPaste, these control characters never appear as typed text, so press() can map them to the
// Home and Delete keys without hiding any printable character a script needs.
constexpr char kHome = '\x02';
constexpr char kDelete = '\x7f';

// Sends each key to whichever widget has the focus at that moment, so a Tab
// really moves on and what follows goes where a user's keys would go.
void press(const std::string& keys) {
    // The focus widget is looked up again before every key. After a Tab, the keys that follow go
    // to the next widget. If a range check kept the focus, they still go to the field.
    for (const char c : keys) {
        QWidget* w = QApplication::focusWidget();
        // In a void function a failing ASSERT only returns from press(), so the rest of the script
        // is skipped and the test goes on to its checks.
        ASSERT_NE(w, nullptr) << "no focus for key " << int(c);
        switch (c) {
            case kPaste: QTest::keySequence(w, QKeySequence::Paste); break;
            case kHome: QTest::keyClick(w, Qt::Key_Home); break;
            case kDelete: QTest::keyClick(w, Qt::Key_Delete); break;
            case '\b': QTest::keyClick(w, Qt::Key_Backspace); break;
            case '\t': QTest::keyClick(w, Qt::Key_Tab); break;
            case '\r': QTest::keyClick(w, Qt::Key_Return); break;
            // Every other character, including '.', '-' and '$', is sent as a key click carrying
            // that character.
            default: QTest::keyClick(w, c);
        }
    }
}

// A shown, active window: a plain line edit that holds the focus first,
// then the field, then optionally a second field. Tab from the first widget
// enters the field; Tab from the field leaves it.
struct Form {
    // The window is the parent of every widget below, so they all go away with the Form at the end
    // of each test.
    QWidget window;
    QLineEdit* first;
    TBrellinEdit* edit;
    TBrellinEdit* second = nullptr;

    // The widgets are created in the order first, field, second field. That creation order is the
    // Tab chain that enter() and the key scripts rely on.
    explicit Form(bool withSecondField = false) {
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        edit = new TBrellinEdit(&window);
        layout->addWidget(first);
        layout->addWidget(edit);
        if (withSecondField) {
            second = new TBrellinEdit(&window);
            layout->addWidget(second);
        }
        // Key clicks only reach a focus widget of an active window, so the constructor waits for
        // activation before putting the focus on the plain line edit.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::OtherFocusReason);
    }
    // Entering by a real Tab rather than setFocus gives the field the focus-in that a user causes,
    // which is where it selects its text and takes a money field's dollar off. The ASSERT stops
    // the test if the Tab lands anywhere else.
    void enter() {
        first->setFocus(Qt::OtherFocusReason);
        press("\t");
        ASSERT_TRUE(edit->hasFocus());
    }
};

// ---- Typing, pasting and leaving, one row per case --------------------------------

struct KeyCase {
    const char* name;
    const char* keys;
    const char* text;           // the field's text at the end
    const char* start = "";     // text before entering
    // A caret can only be placed after entering, because the Tab in selects the whole text.
    int caret = -1;             // after entering; -1 keeps the whole text selected
    // Only used when caret is set; e.g. caret 5 with selection 1 in "12345.67" selects the period.
    int selection = 0;          // with a caret: select this many characters from it
    const char* clip = "";      // clipboard text for kPaste
    const char* mask = "00000.00";
    TBrellinEdit::TDataType type = DTDouble;
    // nullptr keeps the range the mask derives. A bound that is not a number, such as the empty
    // low in BoundThatIsNoNumberSetsNoLimit, leaves that side without a limit.
    const char* low = nullptr;  // range overrides
    const char* high = nullptr;
    bool leaveBlank = false;
    bool populateZeros = true;
    // At most one message is expected per case; a non-empty string means exactly that one.
    const char* message = "";   // the message expected, "" for none
    bool inField = true;        // whether the focus ends in the field
};

// Worked fits with the default mask of five integer and two decimal places: "-1234" takes a 5
// because the sign uses its own place, then refuses the 6. A period after the first digit of
// "12345" would leave four decimals, so it is refused, while after the third it gives "123.45".
// Leaving pads "5" to "5.00" and ".5" to "0.50". A range failure keeps the focus and the typed
// text, and shows one message. FixedAfterFailureThenLeaves shows that the same field can be
// corrected and left in one script.
const KeyCase kKeyCases[] = {
    // The fit test.
    {.name = "SixthIntegerDigitRefused", .keys = "6", .text = "12345", .start = "12345", .caret = 5},
    {.name = "SignTakesAnExtraPlace", .keys = "56", .text = "-12345", .start = "-1234", .caret = 5},
    {.name = "TypedFromEmpty", .keys = "-12345.678", .text = "-12345.67"},
    {.name = "PeriodRefusedWhenFourDigitsFollow", .keys = ".", .text = "12345", .start = "12345", .caret = 1},
    {.name = "PeriodAcceptedWhenDecimalsFit", .keys = ".", .text = "123.45", .start = "12345", .caret = 3},
    {.name = "ThirdDecimalRefused", .keys = "3", .text = "1.23", .start = "1.23", .caret = 4},
    {.name = "IntegerDigitRefusedWhenFull", .keys = "9", .text = "12345.6", .start = "12345.6", .caret = 2},
    {.name = "IntegerDigitFitsBeforePeriod", .keys = "9", .text = "912.5", .start = "12.5", .caret = 0},
    {.name = "NoPeriodMaskTakesTrailingPeriodOnly", .keys = ".4\t", .text = "123.", .start = "123", .caret = 3,
     .mask = "000000", .inField = false},
    {.name = "NoPeriodMaskRefusesPeriodInside", .keys = ".", .text = "123", .start = "123", .caret = 2,
     .mask = "000000"},
    // The key filter.
    {.name = "LettersAndSignsDiscarded", .keys = "1a$+ ,2e", .text = "12"},
    {.name = "MinusRefusedAfterStart", .keys = "-", .text = "12", .start = "12", .caret = 1},
    {.name = "MinusAcceptedAtStart", .keys = "-", .text = "-12", .start = "12", .caret = 0},
    {.name = "MinusReplacesWholeSelection", .keys = "-5", .text = "-5", .start = "12"},
    {.name = "SecondPeriodRefused", .keys = ".", .text = "1.5", .start = "1.5", .caret = 3},
    {.name = "PeriodReplacesSelectedPeriod", .keys = ".25", .text = ".25", .start = "1.5"},
    {.name = "DigitReplacesSelection", .keys = "7", .text = "7", .start = "99999.99"},
    {.name = "IntegerFieldRefusesPeriod", .keys = "1.5", .text = "15", .mask = "00000", .type = DTInteger},
    // Removing the period.
    {.name = "BackspaceOverPeriodOfFullNumberUndone", .keys = "\b", .text = "12345.67", .start = "12345.67",
     .caret = 6},
    {.name = "DeleteOfPeriodOfFullNumberUndone", .keys = "\x7f", .text = "12345.67",
     .start = "12345.67", .caret = 5},
    {.name = "DigitOverSelectedPeriodUndone", .keys = "8", .text = "12345.67", .start = "12345.67", .caret = 5,
     .selection = 1},
    {.name = "BackspaceOverPeriodOfShortNumberKept", .keys = "\b", .text = "15", .start = "1.5", .caret = 2},
    // Paste: all of it as if typed, or nothing.
    {.name = "PasteWithLettersRefused", .keys = "\x16", .text = "", .clip = "12a"},
    {.name = "PasteThatFits", .keys = "\x16", .text = "123.45", .clip = "123.45"},
    {.name = "PasteTooManyIntegerDigitsRefused", .keys = "\x16", .text = "", .clip = "123456"},
    {.name = "PasteWithLeadingSign", .keys = "\x16", .text = "-5.5", .clip = "-5.5"},
    {.name = "PasteWithSignInsideRefused", .keys = "\x16", .text = "5", .start = "5", .caret = 1, .clip = "-1"},
    {.name = "PasteThirdDecimalRefused", .keys = "\x16", .text = "1.2", .start = "1.2", .caret = 3, .clip = "34"},
    {.name = "PasteDroppingPeriodRefused", .keys = "\x16", .text = "12345.67", .start = "12345.67",
     .clip = "1234567"},
    {.name = "PasteReplacesSelection", .keys = "\x16", .text = "19345.67", .start = "12345.67", .caret = 1,
     .selection = 1, .clip = "9"},
    {.name = "PasteOfDollarAmountRefused", .keys = "\x16", .text = "", .clip = "$5.00"},
    {.name = "PastePeriodIntoIntegerFieldRefused", .keys = "\x16", .text = "", .clip = "1.5", .mask = "00000",
     .type = DTInteger},
    // Leaving the field.
    {.name = "DecimalsPaddedOnExit", .keys = "5\t", .text = "5.00", .inField = false},
    {.name = "LeadingPeriodGetsZero", .keys = ".5\t", .text = "0.50", .inField = false},
    {.name = "MoneyGetsDollarBack", .keys = "5\t", .text = "$5.00", .mask = "$00000000000000.00", .inField = false},
    {.name = "MoneyDollarNotDoubled", .keys = "\t", .text = "$5.00", .start = "$5.00", .mask = "$00000000000000.00",
     .inField = false},
    {.name = "MoneyPastedWithoutDollarGetsOne", .keys = "\x16\t", .text = "$7.50", .start = "$5.00", .clip = "7.5",
     .mask = "$00000000000000.00", .inField = false},
    {.name = "EmptyBecomesZero", .keys = "\b\t", .text = "0.00", .start = "5", .inField = false},
    {.name = "EmptyStaysEmptyWithLeaveBlank", .keys = "\b\t", .text = "", .start = "5", .leaveBlank = true,
     .inField = false},
    {.name = "NoPaddingWhenPopulateZerosOff", .keys = "5\t", .text = "5", .populateZeros = false,
     .inField = false},
    {.name = "ExtraDecimalsNotCut", .keys = "\t", .text = "1.2345", .start = "1.2345", .inField = false},
    {.name = "BoundIncluded", .keys = "-100\t", .text = "-100.00", .low = "-100.00", .high = "99999.99",
     .inField = false},
    {.name = "BelowRangeKeepsFocus", .keys = "-150\t", .text = "-150", .low = "-100.00", .high = "99999.99",
     .message = "The number must be between -100.00 and 99999.99."},
    {.name = "IntegerAboveRangeKeepsFocus", .keys = "600\t", .text = "600", .mask = "000000", .type = DTInteger,
     .high = "500", .message = "The number must be between -999999 and 500."},
    {.name = "ZeroFromBlankCheckedAgainstRange", .keys = "\b\t", .text = "0", .start = "5", .low = "1",
     .high = "99", .message = "The number must be between 1 and 99."},
    {.name = "LoneMinusKeepsFocus", .keys = "-\t", .text = "-",
     .message = "The number must be between -99999.99 and 99999.99."},
    {.name = "TwoSignsKeepFocus", .keys = "-5\x02-\t", .text = "--5",
     .message = "The number must be between -99999.99 and 99999.99."},
    {.name = "IntegerBeyond32BitsKeepsFocus", .keys = "3000000000\t", .text = "3000000000", .mask = "0000000000",
     .type = DTInteger, .message = "The number must be between -9999999999 and 9999999999."},
    {.name = "BoundThatIsNoNumberSetsNoLimit", .keys = "-150\t", .text = "-150.00", .low = "", .inField = false},
    {.name = "FixedAfterFailureThenLeaves", .keys = "-150\t50\t", .text = "50.00", .low = "-100.00",
     .high = "99999.99", .message = "The number must be between -100.00 and 99999.99.", .inField = false},
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, Holds) {
    const KeyCase& c = GetParam();
    // Each case gets its own environment, so the messages read back through env.ui() belong to
    // this case alone.
    test::TestEnv env;
    Form f;
    TBrellinEdit& e = *f.edit;
    // The start text is in place before the mask is set, so the mask is applied to a field that
    // already holds it.
    e.setText(QString::fromLatin1(c.start));
    // The type has to come before the mask. Set afterwards, integer would cut the mask but keep
    // the double-style range, and IntegerAboveRangeKeepsFocus expects the integer range "-999999
    // and 500".
    e.setDataType(c.type);
    e.setEditMask(QString::fromLatin1(c.mask));
    // The overrides come after the mask because setting the mask derives and replaces both bounds.
    if (c.low) e.setRangeLow(QString::fromLatin1(c.low));
    if (c.high) e.setRangeHigh(QString::fromLatin1(c.high));
    e.setLeaveBlank(c.leaveBlank);
    e.setPopulateZeros(c.populateZeros);

    f.enter();
    // The caret and the selection are placed after entering, since the Tab in has just selected
    // everything.
    if (c.caret >= 0) {
        if (c.selection > 0)
            e.setSelection(c.caret, c.selection);
        else
            e.setCursorPosition(c.caret);
    }
    // The clipboard is set in every case, even when empty, so a case never sees text left over
    // from an earlier case. Scripts without kPaste ignore it.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clip));
    press(c.keys);

    EXPECT_EQ(e.text().toStdString(), c.text);
    // An empty message string means no message at all may have been reported.
    EXPECT_EQ(env.ui().texts(), *c.message ? Msgs{c.message} : Msgs{});
    EXPECT_EQ(e.hasFocus(), c.inField);
}

// Each instance is named after its case, so case names must be valid test names: letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(TBrellinEdit, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Setting the mask -------------------------------------------------------------

struct MaskCase {
    // One row per mask. stored is the mask after correction, high and low are the derived bounds
    // as strings, limit is maxTypedLength(), and messages lists every message in order.
    const char* mask;
    TBrellinEdit::TDataType type;
    const char* stored;
    const char* high;
    const char* low;
    int limit;
    Msgs messages;
};

// Worked rows: "0$0" reports the misplaced dollar and then the bad character, drops both and keeps
// "00". In every row the limit is one more than the stored mask's length, so "00" gets 3 and
// "00.000" gets 7. A double mask without a period gets bounds with a trailing period ("999999.").
// A single "0" gives the wide defaults shown rather than bounds built from its one digit. An
// integer type drops the decimals from "00000.00".
const MaskCase kMaskCases[] = {
    {"0$0", DTDouble, "00", "99.", "-99.", 3, {kDollarMsg, kAllowedMsg}},
    {"0a0", DTDouble, "00", "99.", "-99.", 3, {kAllowedMsg}},
    {"00.00.0", DTDouble, "00.000", "99.999", "-99.999", 7, {kPeriodMsg}},
    {"0.0.0.0", DTDouble, "0.000", "9.999", "-9.999", 6, {kPeriodMsg}},
    {"000000", DTDouble, "000000", "999999.", "-999999.", 7, {}},
    {"000000", DTInteger, "000000", "999999", "-999999", 7, {}},
    {"0", DTDouble, "0", "1.7E+0308", "-1.7E+0308", 2, {}},
    {"0", DTInteger, "0", "32767", "-32768", 2, {}},
    {"00000.00", DTInteger, "00000", "99999", "-99999", 6, {}},
    {"$00000000000000.00", DTDouble, "$00000000000000.00", "99999999999999.99", "-99999999999999.99", 19, {}},
    {"00000000000000.0000", DTDouble, "00000000000000.0000", "99999999999999.9999", "-99999999999999.9999", 20,
     {}},
};

TEST(TBrellinEditMask, IsCorrectedStoredAndDerivesTheRange) {
    for (const MaskCase& c : kMaskCases) {
        // The trace names the type as well as the mask, because "000000" and "0" each appear once
        // per type.
        SCOPED_TRACE(std::string(c.mask) + (c.type == DTInteger ? " integer" : " double"));
        // A fresh environment and field per row, so messages from one mask never add up into the
        // next row's list.
        test::TestEnv env;
        TBrellinEdit e;
        e.setDataType(c.type);
        e.setEditMask(QString::fromLatin1(c.mask));
        EXPECT_EQ(e.EditMask().toStdString(), c.stored);
        EXPECT_EQ(e.RangeHigh().toStdString(), c.high);
        EXPECT_EQ(e.RangeLow().toStdString(), c.low);
        EXPECT_EQ(e.maxTypedLength(), c.limit);
        EXPECT_EQ(env.ui().texts(), c.messages);
    }
}

// On an empty field a dollar mask puts in "$0", but it leaves an existing text such as "5" alone.
// The places count only the zeros on each side of the period; the dollar is not counted.
TEST(TBrellinEditMask, DollarMarksMoneyAndShowsInAZeroText) {
    test::TestEnv env;
    TBrellinEdit e;
    e.setEditMask("$000.00");
    EXPECT_TRUE(e.isMoney());
    EXPECT_EQ(e.text(), "$0");
    EXPECT_EQ(e.integerPlaces(), 3);
    EXPECT_EQ(e.decimalPlaces(), 2);

    TBrellinEdit withValue;
    withValue.setText("5");
    withValue.setEditMask("$000.00");
    EXPECT_EQ(withValue.text(), "5");
    withValue.setEditMask("000.00");
    EXPECT_FALSE(withValue.isMoney());
    EXPECT_TRUE(env.ui().messages.empty());
}

// Without a mask ever being set, the typing limit is 0, even though the stored mask "0" would give
// 2 if set. The last accepted text starts as "0" while the shown text is empty.
TEST(TBrellinEditMask, StartsWithTheStatedDefaults) {
    TBrellinEdit e;
    EXPECT_EQ(e.EditMask(), "0");
    EXPECT_EQ(e.DataType(), DTDouble);
    EXPECT_EQ(e.RangeHigh(), "32767");
    EXPECT_EQ(e.RangeLow(), "-32768");
    EXPECT_TRUE(e.PopulateZeros());
    EXPECT_FALSE(e.LeaveBlank());
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(e.lastAcceptedText(), "0");
    EXPECT_EQ(e.maxTypedLength(), 0);
    EXPECT_FALSE(e.About().isEmpty());
}

// Switching to integer cuts the decimals from the mask and reports kIntegerMsg once. It does not
// derive the range or the limit again.
TEST(TBrellinEditDataType, SwitchingToIntegerCutsTheMaskAndRefusesThePeriod) {
    test::TestEnv env;
    Form f;
    TBrellinEdit& e = *f.edit;
    e.setEditMask("00000.00");
    e.setDataType(DTInteger);
    EXPECT_EQ(e.EditMask(), "00000");
    EXPECT_EQ(env.ui().texts(), Msgs{kIntegerMsg});
    // The range and the typing limit stay as the mask made them.
    EXPECT_EQ(e.RangeHigh(), "99999.99");
    // 9 is the eight characters of "00000.00" plus one, as the mask made it.
    EXPECT_EQ(e.maxTypedLength(), 9);

    // Setting the type it already has reports nothing and changes nothing.
    e.setDataType(DTInteger);  // the same kind again: nothing happens
    EXPECT_EQ(env.ui().texts().size(), 1u);

    f.enter();
    // The period is discarded, so the digits join: "1.5" types as "15".
    press("1.5");
    EXPECT_EQ(e.text(), "15");
    EXPECT_EQ(e.AsInteger(), 15);
}

// What a Designer form with the promoted field does: dynamic properties in
// their stored order, enum values as names or numbers.
TEST(TBrellinEditDesigner, PropertiesApplyByName) {
    test::TestEnv env;
    TBrellinEdit e;
    // QObject::setProperty returns true only for a declared property; a dynamic one would return
    // false, so each ASSERT proves the name is declared on the class.
    ASSERT_TRUE(e.setProperty("EditMask", QStringLiteral("00000.00")));
    ASSERT_TRUE(e.setProperty("RangeHigh", QStringLiteral("99999.99")));
    ASSERT_TRUE(e.setProperty("RangeLow", QStringLiteral("-100.00")));
    ASSERT_TRUE(e.setProperty("PopulateZeros", false));
    // The enum is given by its name as a string. It converts because the type is registered with
    // the meta-object system, as the read-back with value<TDataType>() shows.
    ASSERT_TRUE(e.setProperty("DataType", QStringLiteral("DTDouble")));
    ASSERT_TRUE(e.setProperty("LeaveBlank", true));
    EXPECT_EQ(e.EditMask(), "00000.00");
    EXPECT_EQ(e.RangeLow(), "-100.00");
    EXPECT_EQ(e.RangeHigh(), "99999.99");
    EXPECT_FALSE(e.PopulateZeros());
    EXPECT_TRUE(e.LeaveBlank());
    EXPECT_EQ(e.property("DataType").value<TBrellinEdit::TDataType>(), DTDouble);

    // The enum also converts from its number. Because the type really changes here, the mask is
    // cut and kIntegerMsg is reported, the only message in this test.
    ASSERT_TRUE(e.setProperty("DataType", int(DTInteger)));
    EXPECT_EQ(e.DataType(), DTInteger);
    EXPECT_EQ(e.EditMask(), "00000");
    EXPECT_EQ(env.ui().texts(), Msgs{kIntegerMsg});

    // About can be read but not written: the write is ignored and the value stays the same.
    const QString about = e.property("About").toString();
    e.setProperty("About", QStringLiteral("something else"));
    EXPECT_EQ(e.property("About").toString(), about);
}

// ---- Values -----------------------------------------------------------------------

struct ReadCase {
    // messages holds what both reads report, in the order AsFloat then AsInteger.
    const char* mask;
    const char* text;
    double asFloat;
    int asInteger;
    Msgs messages;  // from reading AsFloat, then AsInteger
};

// Worked rows: "", "-" and a lone "$" read as 0 on both sides without a word. "-12.5" reads as a
// float but not as an integer, which gives 0 and one message. "3000000000" is past the int range,
// while int's minimum still converts. With a money mask the dollar is taken off before converting:
// "$5.00" reports "5.00" and "$-42" reads -42. A text without a dollar, such as "7", reads the
// same.
const ReadCase kReadCases[] = {
    {"00000.00", "", 0, 0, {}},
    {"00000.00", "-", 0, 0, {}},
    {"00000.00", "$", 0, 0, {"Error Occured trying to convert String: '$ to Integer."}},
    {"00000.00", "-12.5", -12.5, 0, {"Error Occured trying to convert String: '-12.5 to Integer."}},
    {"00000.00", "123.", 123, 0, {"Error Occured trying to convert String: '123. to Integer."}},
    {"00000.00", ".5", 0.5, 0, {"Error Occured trying to convert String: '.5 to Integer."}},
    {"00000.00", "12a", 0, 0,
     {"Error Occured trying to convert string: '12a to Float.",
      "Error Occured trying to convert String: '12a to Integer."}},
    {"00000.00", "--5", 0, 0,
     {"Error Occured trying to convert string: '--5 to Float.",
      "Error Occured trying to convert String: '--5 to Integer."}},
    {"000000000000", "3000000000", 3e9, 0, {"Error Occured trying to convert String: '3000000000 to Integer."}},
    {"000000000000", "-2147483648", -2147483648.0, std::numeric_limits<int>::min(), {}},
    {"$00000000000000.00", "$5.00", 5, 0, {"Error Occured trying to convert String: '5.00 to Integer."}},
    {"$00000000000000.00", "$-42", -42, -42, {}},
    {"$00000000000000.00", "$", 0, 0, {}},
    {"$00000000000000.00", "7", 7, 7, {}},
};

TEST(TBrellinEditValues, ReadsConvertOrReportAndGiveZero) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(std::string(c.mask) + " \"" + c.text + "\"");
        test::TestEnv env;
        TBrellinEdit e;
        e.setEditMask(QString::fromLatin1(c.mask));
        e.setText(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(e.AsFloat(), c.asFloat);
        EXPECT_EQ(e.AsInteger(), c.asInteger);
        EXPECT_EQ(env.ui().texts(), c.messages);
        // Every message reported by a failed read is an error box offering only OK.
        for (const auto& m : env.ui().messages) {
            EXPECT_EQ(m.type, MsgType::Error);
            EXPECT_EQ(m.buttons, Btn::OK);
        }
    }
}

struct WriteCase {
    const char* mask;
    // A callable, so each row can choose between setAsFloat and setAsInteger.
    std::function<void(TBrellinEdit&)> write;
    const char* text;
    bool populateZeros = true;
};

// Worked rows: 0.5 is padded to the mask's two decimals as "0.50". -12345.678 keeps all three
// decimals. One third shows fifteen significant digits. 1.5e20 is written out in full and then
// padded. Negative zero loses its sign. With populateZeros off, 1234.5 stays unpadded. Integers
// are not padded, and a money mask puts the dollar before the sign.
TEST(TBrellinEditValues, WritesFormTheTextAndPad) {
    const WriteCase cases[] = {
        {"$00000000000000.00", [](TBrellinEdit& e) { e.setAsFloat(5); }, "$5.00"},
        {"$00000000000000.00", [](TBrellinEdit& e) { e.setAsFloat(0.5); }, "$0.50"},
        {"00000.00", [](TBrellinEdit& e) { e.setAsFloat(0.5); }, "0.50"},
        {"00000.00", [](TBrellinEdit& e) { e.setAsFloat(-12345.678); }, "-12345.678"},
        // Texts the program writes are never cut to the typing limit.
        {"00000.00", [](TBrellinEdit& e) { e.setAsFloat(1.0 / 3); }, "0.333333333333333"},
        {"00000.0000", [](TBrellinEdit& e) { e.setAsFloat(0.00001); }, "0.00001"},
        {"00000.00", [](TBrellinEdit& e) { e.setAsFloat(1.5e20); }, "150000000000000000000.00"},
        {"00000.00", [](TBrellinEdit& e) { e.setAsFloat(-0.0); }, "0.00"},
        {"00000.00", [](TBrellinEdit& e) { e.setAsFloat(1234.5); }, "1234.5", false},
        {"$00000000000000.00", [](TBrellinEdit& e) { e.setAsInteger(-42); }, "$-42"},
        {"00000.00", [](TBrellinEdit& e) { e.setAsInteger(7); }, "7"},
    };
    // A fresh environment and field per row; no write in the table may report anything.
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " -> " + c.text);
        test::TestEnv env;
        TBrellinEdit e;
        e.setEditMask(QString::fromLatin1(c.mask));
        e.setPopulateZeros(c.populateZeros);
        c.write(e);
        EXPECT_EQ(e.text().toStdString(), c.text);
        EXPECT_TRUE(env.ui().messages.empty());
    }
}

// Each value is written and read back through the same money field. 1e-7 has more decimals than
// the mask's four and still reads back exactly, because written text is not cut.
TEST(TBrellinEditValues, WrittenFloatsReadBack) {
    test::TestEnv env;
    TBrellinEdit e;
    e.setEditMask("$00000000000000.0000");
    for (const double v : {0.0, 1.25, -7.5, 99999999999999.0, 0.0001, 123456.789, 1e-7}) {
        e.setAsFloat(v);
        EXPECT_DOUBLE_EQ(e.AsFloat(), v) << e.text().toStdString();
    }
    EXPECT_TRUE(env.ui().messages.empty());
}

// Neither NaN nor infinity can be written, so the text keeps the last good "2.00" and each attempt
// reports one message: two in all.
TEST(TBrellinEditValues, ValueThatIsNoNumberLeavesTheTextAlone) {
    test::TestEnv env;
    TBrellinEdit e;
    e.setEditMask("00000.00");
    e.setAsFloat(2);
    for (const double v : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        e.setAsFloat(v);
        EXPECT_EQ(e.text(), "2.00");
    }
    EXPECT_EQ(env.ui().texts(), Msgs(2, "An Error occurred trying to convert the number to a string."));
}

// ---- Entering and the notifications ------------------------------------------------

TEST(TBrellinEditFocus, EnteringMoneyRemovesTheDollarAndSelectsAll) {
    test::TestEnv env;
    Form f;
    TBrellinEdit& e = *f.edit;
    e.setEditMask("$00000000000000.00");
    // The Form starts with the focus on the plain line edit, so the first Tab enters the field and
    // the second leaves it.
    press("\t5\t");  // enter, type, leave
    ASSERT_EQ(e.text(), "$5.00");

    QString seenOnEnter;
    QObject::connect(&e, &TBrellinEdit::entered, [&] { seenOnEnter = e.text(); });
    f.enter();
    EXPECT_EQ(seenOnEnter, "$5.00");  // the enter notification comes first
    EXPECT_EQ(e.text(), "5.00");
    EXPECT_EQ(e.selectedText(), "5.00");
    EXPECT_DOUBLE_EQ(e.AsFloat(), 5);
}

// After leaving, the caret sits at position 0 with nothing selected.
TEST(TBrellinEditFocus, LeavingPutsTheCaretAtTheStart) {
    test::TestEnv env;
    Form f;
    f.edit->setEditMask("00000.00");
    f.enter();
    press("12\t");
    EXPECT_EQ(f.edit->cursorPosition(), 0);
    EXPECT_FALSE(f.edit->hasSelectedText());
}

// A lone "-" fails the range check when the field is left. So if either focus reason counted as
// leaving, a message and an exit would show up here; none do, and the only entry counted is the
// Tab in.
TEST(TBrellinEditFocus, AnotherWindowOrPopupIsNotLeaving) {
    test::TestEnv env;
    Form f;
    f.edit->setEditMask("00000.00");
    QSignalSpy exited(f.edit, &TBrellinEdit::exited);
    QSignalSpy entered(f.edit, &TBrellinEdit::entered);
    f.enter();
    press("-");
    // The events are sent straight to the field and do not move the real focus.
    for (const Qt::FocusReason r : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, r);
        QApplication::sendEvent(f.edit, &out);
        QFocusEvent in(QEvent::FocusIn, r);
        QApplication::sendEvent(f.edit, &in);
    }
    EXPECT_EQ(f.edit->text(), "-");
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_TRUE(env.ui().messages.empty());
}

// RangeLow 0 makes "-5" fail on leaving; "12345.67" fills every integer and decimal place.
TEST(TBrellinEditEvents, RefusedChangesAndFailedChecksStayQuiet) {
    test::TestEnv env;
    Form f;
    TBrellinEdit& e = *f.edit;
    e.setEditMask("00000.00");
    e.setRangeLow("0");
    e.setText("12345.67");
    QSignalSpy changed(&e, &TBrellinEdit::changed);
    QSignalSpy exited(&e, &TBrellinEdit::exited);
    QSignalSpy keys(&e, &TBrellinEdit::keyPressed);

    // Backspace at position 6 would remove the period and leave seven integer digits, so the
    // change is undone. Backspace is still passed on as a key notification, while the discarded
    // "x" produces none.
    f.enter();
    e.setCursorPosition(6);
    press("\b");  // would drop the period: undone without a word
    press("x");   // discarded
    EXPECT_EQ(e.text(), "12345.67");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(keys.count(), 1);  // Backspace is passed on; "x" is not

    // The program's own refused change is put back, also without a word.
    e.setAsInteger(1234567);
    EXPECT_EQ(e.text(), "12345.67");
    EXPECT_EQ(e.lastAcceptedText(), "12345.67");
    EXPECT_EQ(changed.count(), 0);

    e.selectAll();
    // Two changes, "-" and then "-5". The keys seen so far are Backspace, '-' and '5'. The range
    // failure on Tab keeps the focus and gives no exit.
    press("-5\t");  // "-" replaces the selection, then out of range
    EXPECT_EQ(e.text(), "-5");
    EXPECT_TRUE(e.hasFocus());
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(1).at(0).value<QChar>(), QChar(u'-'));
    EXPECT_EQ(keys.at(2).at(0).value<QChar>(), QChar(u'5'));

    e.selectAll();
    // A digit over a selection raises no key notification, unlike the '-' above. Leaving pads the
    // text to "8.00" and announces that padded text as a change.
    press("8\t");  // replaces the selection (no key notification), then leaves
    EXPECT_EQ(keys.count(), 3);
    EXPECT_EQ(e.text(), "8.00");
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(changed.last().at(0).toString(), "8.00");
}

// The value 0 is below the low bound of 1, yet the read-only field lets the focus go without
// checking or reporting. The typed "5" never arrives in the text.
TEST(TBrellinEditFocus, ReadOnlyFieldNeverKeepsTheFocus) {
    test::TestEnv env;
    Form f;
    f.edit->setEditMask("000000");
    f.edit->setRangeLow("1");
    f.edit->setAsInteger(0);
    f.edit->setReadOnly(true);
    f.enter();
    press("5\t");
    EXPECT_FALSE(f.edit->hasFocus());
    EXPECT_EQ(f.edit->text(), "0");
    EXPECT_TRUE(env.ui().messages.empty());
}

// Leaving a blank field that may stay blank raises no exit; once a digit is typed, leaving raises
// one.
TEST(TBrellinEditEvents, BlankLeftBlankGivesNoExit) {
    test::TestEnv env;
    Form f;
    f.edit->setEditMask("00000.00");
    f.edit->setLeaveBlank(true);
    QSignalSpy exited(f.edit, &TBrellinEdit::exited);
    f.enter();
    press("\t");
    EXPECT_FALSE(f.edit->hasFocus());
    EXPECT_EQ(f.edit->text(), "");
    EXPECT_EQ(exited.count(), 0);
    f.enter();
    press("1\t");
    EXPECT_EQ(exited.count(), 1);
}

// ---- Every way text arrives other than a typed key ---------------------------------

struct PastePath {
    const char* name;
    // Delivers the text the way the path does.
    std::function<void(TBrellinEdit&, const QString&)> deliver;
};

// Every way text can be inserted goes through the same rule: all of it fits as if typed, or
// nothing changes and no change is announced.
TEST(TBrellinEditPaste, NoPathBypassesTheFilter) {
    const PastePath paths[] = {
        {"paste slot",
         [](TBrellinEdit& e, const QString& s) {
             QGuiApplication::clipboard()->setText(s);
             e.paste();
         }},
        {"context menu",
         [](TBrellinEdit& e, const QString& s) {
             QGuiApplication::clipboard()->setText(s);
             // The menu the event opens is looked up as the active popup, and its Paste action is
             // found by the start of its label, since the label can carry a shortcut after the
             // name.
             QContextMenuEvent ev(QContextMenuEvent::Mouse, e.rect().center(), e.mapToGlobal(e.rect().center()));
             QApplication::sendEvent(&e, &ev);
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             ASSERT_NE(menu, nullptr);
             QAction* pasteAction = nullptr;
             for (QAction* a : menu->actions())
                 if (a->text().startsWith(QLineEdit::tr("&Paste"))) pasteAction = a;
             ASSERT_NE(pasteAction, nullptr);
             pasteAction->trigger();
             // The menu is closed so that no popup stays open to take the next delivery's events.
             menu->close();
         }},
        {"drop",
         [](TBrellinEdit& e, const QString& s) {
             QMimeData data;
             data.setText(s);
             // The drop point is near the right edge, so the text lands after the "1" like the
             // other paths, which insert at the caret.
             QDropEvent ev(QPointF(e.width() - 2, e.height() / 2), Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
             // Straight to the widget: the application only routes drops
             // to the target of a drag it runs itself.
             static_cast<QObject&>(e).event(&ev);
         }},
        {"input method",
         [](TBrellinEdit& e, const QString& s) {
             // A commit string inserts at the caret, like a typed key.
             QInputMethodEvent ev;
             ev.setCommitString(s);
             QApplication::sendEvent(&e, &ev);
         }},
    };
    for (const PastePath& p : paths) {
        SCOPED_TRACE(p.name);
        test::TestEnv env;
        Form f;
        TBrellinEdit& e = *f.edit;
        e.setEditMask("00000.00");
        e.setText("1");
        f.enter();
        // The caret goes after "1" because entering selected everything; every path then adds to
        // the end.
        e.setCursorPosition(1);
        QSignalSpy changed(&e, &TBrellinEdit::changed);

        // The three refusals would give "12a", "123456" (six integer digits) and "1-2".
        p.deliver(e, "2a");  // a letter
        p.deliver(e, "23456");  // too many integer digits
        p.deliver(e, "-2");  // a sign that is not at the start
        EXPECT_EQ(e.text(), "1");
        EXPECT_EQ(changed.count(), 0);

        // "2.5" makes "12.5", which fits, so it is the one change counted.
        p.deliver(e, "2.5");
        EXPECT_EQ(e.text(), "12.5");
        EXPECT_EQ(changed.count(), 1);
    }
}

// ---- With the program's real message boxes ----------------------------------------

// The failing field shows a modal box while the focus is on its way to the
// next field; that field must neither be entered nor left, and the focus
// must end in the failing field.
TEST(TBrellinEditFocus, RangeMessageBoxKeepsTheFocusAndSparesTheNextField) {
    test::TestEnv env;
    // Real message boxes replace the recorded messages for this test. The Form lives in the inner
    // block, so it is destroyed while this frontend is still set.
    GuiFrontend gui;
    setFrontend(&gui);
    {
        Form f(true);
        f.edit->setEditMask("00000.00");
        f.edit->setRangeLow("0");
        f.second->setEditMask("00000.00");
        QSignalSpy secondEntered(f.second, &TBrellinEdit::entered);
        QSignalSpy secondExited(f.second, &TBrellinEdit::exited);
        QSignalSpy exited(f.edit, &TBrellinEdit::exited);

        QString shown;
        // A modal box blocks the key script, so a repeating timer looks every 5 ms for an active
        // modal box, keeps its text and accepts it. The rest of the time it does nothing.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        closer.start(5);

        f.enter();
        // -1 is below the low bound of 0, so the Tab toward the second field brings up the box.
        press("-1\t");
        EXPECT_EQ(shown, "The number must be between 0 and 99999.99.");
        // The offscreen platform has no window manager to hand the
        // activation back to the form when the box closes; do its part.
        EXPECT_EQ(f.window.focusWidget(), f.edit);
        f.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
        EXPECT_TRUE(f.edit->hasFocus());
        EXPECT_EQ(f.edit->text(), "-1");
        EXPECT_EQ(exited.count(), 0);
        EXPECT_EQ(secondEntered.count(), 0);
        EXPECT_EQ(secondExited.count(), 0);
        EXPECT_EQ(f.second->text(), "");

        // Corrected, the field lets the focus go on to the next one.
        f.edit->selectAll();
        press("1\t");
        EXPECT_TRUE(f.second->hasFocus());
        EXPECT_EQ(f.edit->text(), "1.00");
        EXPECT_EQ(secondEntered.count(), 1);
    }
    // The frontend is detached only after the Form is gone and before gui is destroyed.
    setFrontend(nullptr);
}

}  // namespace
}  // namespace arvo
