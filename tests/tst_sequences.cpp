// Random user action sequences over the whole program, checked after every
// step against a model of the window lifecycle kept by the test and against
// results worked out here without the program's decoders.

#include "bandtable.h"
#include "testhost.h"

#include "calculator/dumo.h"
#include "calculator/pickers.h"
#include "front/form1.h"
#include "front/moa1.h"

#include <QApplication>
#include <QTest>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

using calculator::dumo;
using front::form1;
using front::moa1;

namespace {

using testing::digitOf;

// Built once from the band table. dumoExit() and the band clicks in act() use it to drop all
// pickers from the model, and check() uses it to count the open ones.
const QStringList pickerNames = [] {
    QStringList names;
    for (const testing::BandPicker& p : testing::bandPickers())
        names << QLatin1String(p.name);
    return names;
}();

const char* bandPicker(int band) { return testing::bandPickers()[size_t(band)].name; }

// What a user would read from the five band colours.
QString expectedCapacitance(const std::array<forms::Colour, 5>& bands)
{
    // digitOf() gives a negative number for a colour that stands for no digit, such as a band
    // nobody has painted yet.
    const int d[5] = {digitOf(bands[0]), digitOf(bands[1]), digitOf(bands[2]),
                      digitOf(bands[3]), digitOf(bands[4])};
    // A band without a digit counts as 0 here, so an unpainted first band and a violet second one
    // give 07.
    const long long first = d[0] < 0 ? 0 : d[0];
    const long long second = d[1] < 0 ? 0 : d[1];
    long long multiplier = 0;
    // Any other third band leaves the multiplier at 0, and the text then starts with "0 ("
    // whatever the first two bands are.
    if (d[2] >= 3 && d[2] <= 5)
        multiplier = static_cast<long long>(std::pow(10, d[2]));
    // A fourth band other than 9 or 0 leaves the brackets in the text empty.
    const QString tolerance = d[3] == 9 ? "+/-10%" : d[3] == 0 ? "+/-20%" : "";
    const long long pf = (10 * first + second) * multiplier;
    QString text = QString::number(pf) + " (" + tolerance + ") P.F";
    // The multiplier is 0 or at least 1000, so the division leaves no remainder: 9 * 1000 stays in
    // P.F alone, while 10 * 1000 = 10000 adds "10 N.F".
    if (pf >= 10000)
        text += " = " + QString::number(pf / 1000) + " N.F";
    return text;
}

QString expectedVoltage(forms::Colour band)
{
    // The blanks at both ends belong to the caption and are compared too. Digits other than 2 and
    // 4 give an empty text.
    const int d = digitOf(band);
    return d == 2 ? " 250 VOLT - DC " : d == 4 ? " 400 VOLT - DC " : "";
}

// The return mode read with the C library: drop the blanks, take the longest
// number at the start, compare with 1, 2 and 3.
int expectedMode(const QString& text)
{
    // Blanks go from the middle as well, so "1 3" is read as 13 and is no mode. A character
    // outside ASCII becomes '?', which ends the number where it stands.
    std::string s;
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            s += c.unicode() < 128 ? char(c.unicode()) : '?';
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        num += s[i++];
    // Digits on both sides of the point count together: "3." has one and is read as 3, while "..3"
    // stops at the second point with none and gives 0.
    size_t digits = 0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i])))
        num += s[i++], ++digits;
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        while (i < s.size() && isdigit(static_cast<unsigned char>(s[i])))
            num += s[i++], ++digits;
    }
    if (digits == 0)
        return 0;
    // The exponent is taken over only when a digit follows it, as strtod does; "3e" is therefore
    // still 3.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::string e = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            e += s[j++];
        size_t ed = 0;
        while (j < s.size() && isdigit(static_cast<unsigned char>(s[j])))
            e += s[j++], ++ed;
        if (ed)
            num += e;
    }
    // The whole text is converted in one go, so "0.3e1" gives exactly 3. "3e999999" overflows to
    // infinity and matches no mode. The decimal point depends on LC_NUMERIC, which initTestCase()
    // sets.
    const double v = std::strtod(num.c_str(), nullptr);
    return v == 1 ? 1 : v == 2 ? 2 : v == 3 ? 3 : 0;
}

// What the test believes about the program.
struct Model {
    // Names as windowNamed() knows them. The set is sorted, so act() picks from the same order for
    // the same seed.
    std::set<QString> loaded{"Form1"};
    // Set by the click on a band, not by the choice of a colour, and kept when dumo is unloaded.
    std::array<bool, 5> chosen{};
    bool smallFont = false; // Label2 at 8.5 since dumo's last load
    bool ended = false;

    void load(const QString& w)
    {
        // Looked up before the insert, because only a fresh load resets the font. Showing a dumo
        // that is still loaded keeps the small one.
        if (w == "dumo" && !loaded.count(w))
            smallFont = false;
        loaded.insert(w);
    }
    // Erasing a name that is not in the set does nothing, so callers may unload all pickers
    // without asking which one is open.
    void unload(const QString& w) { loaded.erase(w); }
};

// Gives the window whether or not it is loaded, so check() can ask about each of them. An unknown
// name stops the test program at once.
forms::Window& windowNamed(const QString& name)
{
    if (name == "Form1")
        return form1();
    if (name == "dumo")
        return dumo();
    if (name == "moa1")
        return moa1();
    for (int b = 0; b < 5; ++b)
        if (name == bandPicker(b))
            return calculator::pickerOfBand(b);
    qFatal("no such window");
}

// Texts for the return mode box: some read as 1, 2 or 3 in an unusual spelling, the others as no
// mode. They may also join on to what the box already holds, so act() reads the box again before
// it predicts anything.
const char* const noise[] = {"3", " 3 ", "03", "3.0", "3,5", "3a", "1", "2", "13", "31",
                             "-3", "a3", "", "0", "1 3", "\t3\n", "3e0", "3e999999", "x",
                             "2.0", "0.3e1", "+3", "..3", "3.", "9999999999999999999999"};

// Typed as keys where a keyboard can type it; control characters are put in
// as a paste would.
void typeInto(forms::TextBox* box, const QString& text)
{
    if (text.contains('\t') || text.contains('\n')) {
        box->insert(text);
        testing::ProgramFixture::pump();
    } else {
        testing::type(box, text);
    }
}

// One random run. Each step changes the model first, then sends the real event, then compares the
// two. The prediction has to come first because it reads focus and text from widgets that the
// event may take away.
class Runner {
public:
    Runner(quint32 seed, testing::ProgramFixture& fx)
        : rng_(seed)
        , fx_(fx)
    {
    }

    // Returns an empty string when all went as the model says, else what
    // went wrong.
    QString run(int steps);

private:
    // n must be at least 1. The standard leaves the algorithm of the distributions open, so a seed
    // repeats its run with the same standard library but perhaps not with another.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    void act();
    QString check();
    void pressKey(const QString& window, Qt::Key key, Qt::KeyboardModifiers mods = {});
    void clickButton(const QString& window, forms::CommandButton* b);

    // The effects of the program's own buttons and handlers on the model.
    void form1About() { model_.load("moa1"); model_.unload("Form1"); }
    void form1Enter() { model_.unload("Form1"); model_.load("dumo"); }
    // The set of loaded windows stays as it is: the exit button ends the program without unloading
    // anything.
    void form1Exit() { model_.ended = true; }
    // The exit button takes an open picker along. The close box of the same window does not, see
    // closedByDesktop().
    void dumoExit()
    {
        for (const QString& p : pickerNames)
            model_.unload(p);
        model_.unload("dumo");
        model_.load("Form1");
    }
    void dumoShowResult();
    void moa1Back() { model_.unload("moa1"); model_.load("Form1"); }
    // Closing dumo brings the title window back; the others just go. When the last one goes, the
    // end of act() marks the program as ended.
    void closedByDesktop(const QString& w)
    {
        model_.unload(w);
        if (w == "dumo")
            model_.load("Form1");
    }

    std::mt19937 rng_;
    testing::ProgramFixture& fx_;
    Model model_;
    // Describes the latest action, for the message run() builds when a check fails.
    QString last_;
    // Message boxes expected since the start of the run. The host's list is compared with it as a
    // running total.
    qsizetype messages_ = 0;
    // Raised by dumoShowResult() and lowered by the next check(), so the captions are compared
    // once for each result.
    bool resultExpected_ = false;
};

// Changes the model only; the caller sends the click or key itself. For a picker nothing matches,
// so a button pressed there leaves the model alone.
void Runner::clickButton(const QString& window, forms::CommandButton* b)
{
    if (window == "Form1") {
        if (b == form1().Command1()) form1About();
        else if (b == form1().Command2()) form1Enter();
        else form1Exit();
    } else if (window == "dumo") {
        if (b == dumo().Command1()) dumoExit();
        else dumoShowResult();
    } else if (window == "moa1") {
        moa1Back();
    }
}

void Runner::dumoShowResult()
{
    // With even one band not yet chosen, the click brings one message box and no new result.
    bool all = true;
    for (bool c : model_.chosen)
        all = all && c;
    if (!all) {
        ++messages_;
        return;
    }
    // Worked out once the click is done: the press that activates the
    // window may paint a band first.
    resultExpected_ = true;
}

void Runner::pressKey(const QString& window, Qt::Key key, Qt::KeyboardModifiers mods)
{
    forms::FormWidget* form = windowNamed(window).form();
    // Without a focused widget the key goes to the form itself.
    QWidget* focus = form->focusWidget() ? form->focusWidget() : form;
    auto* focusedButton = qobject_cast<forms::CommandButton*>(focus);
    last_ += QString(" key %1 in %2 on %3").arg(key).arg(window, focus->metaObject()->className());

    // What the key means, from where the focus is before the press.
    if (key == Qt::Key_Escape && form->cancelButton())
        clickButton(window, form->cancelButton());
    else if (key == Qt::Key_Return && (focusedButton || form->defaultButton()))
        clickButton(window, focusedButton ? focusedButton : form->defaultButton());
    else if (key == Qt::Key_Space && focusedButton)
        clickButton(window, focusedButton);
    // Sent after the model is updated, since the press may unload the window that form and focus
    // belong to.
    testing::key(focus, key, mods);
}

void Runner::act()
{
    // Never empty here: once the last window has gone the model is marked as ended, and run()
    // stops before the next action.
    std::vector<QString> open(model_.loaded.begin(), model_.loaded.end());
    const QString w = open[pick(int(open.size()))];
    // A percentage; the limits below split it into actions. On dumo, for example, 0 to 34 clicks a
    // band and 35 to 49 asks for the result.
    const int what = pick(100);
    last_ = QString("%1:%2").arg(w).arg(what);

    if (w == "dumo") {
        if (what < 35) {
            const int band = pick(5);
            last_ += QString(" band %1").arg(band);
            // At most one picker is open at a time: a click on band 4 while the picker of band 2
            // is open leaves only that of band 4.
            for (const QString& p : pickerNames)
                model_.unload(p);
            model_.load(bandPicker(band));
            model_.chosen[band] = true;
            testing::click(dumo().Label1(band));
        } else if (what < 50) {
            clickButton("dumo", dumo().Command2());
            testing::click(dumo().Command2());
        } else if (what < 55) {
            clickButton("dumo", dumo().Command1());
            testing::click(dumo().Command1());
        } else if (what < 60) {
            last_ += " close box";
            closedByDesktop("dumo");
            testing::closeBox(dumo());
        } else if (what < 70) {
            typeInto(dumo().Text1(), noise[pick(std::size(noise))]);
        } else if (what < 95) {
            const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Escape};
            const Qt::Key k = keys[pick(4)];
            // Seven Escapes out of ten become Tab, so Escape makes up 0.25 * 0.3 = 7.5% of these
            // presses.
            pressKey("dumo", k == Qt::Key_Escape && chance(0.7) ? Qt::Key_Tab : k,
                     chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
            last_ += " activate";
            // Activating a window must leave the model as it is, which the next check() confirms.
            dumo().form()->activateWindow();
            testing::ProgramFixture::pump();
        }
    } else if (w == "Form1") {
        if (what < 30) {
            form1Enter();
            testing::click(form1().Command2());
        } else if (what < 45) {
            form1About();
            testing::click(form1().Command1());
        } else if (what < 46) {
            // One action in a hundred, because it ends the run and the remaining steps are lost.
            form1Exit();
            testing::click(form1().Command3());
        } else if (what < 48) {
            last_ += " close box";
            closedByDesktop("Form1");
            testing::closeBox(form1());
        } else if (what < 60) {
            // The cast gives both branches one pointer type. Clicks on the banner and the label
            // have no effect on the model.
            testing::click(what < 56 ? static_cast<QWidget*>(form1().Label1()) : form1().Image1());
        } else if (what < 95) {
            const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab,
                                    Qt::Key_Escape};
            Qt::Key k = keys[pick(5)];
            // Escape presses the exit button here, so one in twenty is kept: 0.2 * 0.05 = 1% of
            // these presses.
            if (k == Qt::Key_Escape && !chance(0.05))
                k = Qt::Key_Tab;
            pressKey("Form1", k, chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
            last_ += " activate";
            form1().form()->activateWindow();
            testing::ProgramFixture::pump();
        }
    } else if (w == "moa1") {
        if (what < 60) {
            const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Tab};
            pressKey("moa1", keys[pick(4)]);
        } else if (what < 90) {
            last_ += " click";
            // Any point of the 595 by 585 client area; a click there must not close the window.
            QTest::mouseClick(moa1().form(), Qt::LeftButton, {}, QPoint(pick(595), pick(585)));
            testing::ProgramFixture::pump();
        } else if (what < 91) {
            last_ += " close command";
            // Unlike the window's own button, this does not bring the title window back.
            closedByDesktop("moa1");
            testing::closeBox(moa1());
        } else {
            moa1().form()->activateWindow();
            testing::ProgramFixture::pump();
        }
    } else {
        // The three other windows are dealt with above, so what is left is a picker and the cast
        // holds.
        calculator::Picker& p = static_cast<calculator::Picker&>(windowNamed(w));
        if (what < 55) {
            const auto& digits = p.designed().digits;
            const int digit = digits[pick(int(digits.size()))];
            // Read before the click, because the box goes away with the picker. Mode 3 closes the
            // picker and shows dumo, 1 and 2 only close it, and 0 leaves it open.
            const int mode = expectedMode(p.Text1()->text());
            last_ += QString(" swatch %1 mode %2 text '%3'").arg(digit).arg(mode).arg(p.Text1()->text());
            if (mode == 3) {
                model_.unload(w);
                model_.load("dumo");
            } else if (mode == 1 || mode == 2) {
                model_.unload(w);
            }
            testing::click(p.Label1(digit));
        } else if (what < 75) {
            // Without the clearing the new text joins the old one, which makes mixtures such as
            // "31".
            if (chance(0.5))
                p.Text1()->clear();
            typeInto(p.Text1(), noise[pick(std::size(noise))]);
        } else if (what < 90) {
            const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backspace};
            pressKey(w, keys[pick(4)], chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier);
        } else if (what < 91) {
            last_ += " close command";
            closedByDesktop(w);
            testing::closeBox(p);
        } else {
            p.form()->activateWindow();
            testing::ProgramFixture::pump();
        }
    }
    // Covers each way of losing the last window, for instance a picker that was alone and closed
    // itself in mode 1.
    if (model_.loaded.empty())
        model_.ended = true;
}

QString Runner::check()
{
    auto& program = forms::Program::get();
    // After the end only the status is looked at: exactly one end, with 0. The windows are not
    // compared, since the exit button leaves them loaded.
    if (model_.ended) {
        if (!program.ended() || fx_.host.ends != QList<int>{0})
            return "the program should have ended with status 0";
        return {};
    }
    if (program.ended())
        return "the program ended early";
    if (!fx_.host.fatalReports.isEmpty())
        return "fatal report: " + fx_.host.fatalReports.join('|');

    int pickers = 0;
    // Windows the model holds to be unloaded are asked too, so one that appears without reason is
    // noticed. A new window has to be added to this list by hand.
    for (const QString& name : QStringList{"Form1", "dumo", "moa1", "rang", "rang0", "rang5", "rang6", "rang7"}) {
        const bool loaded = windowNamed(name).loaded();
        if (loaded != (model_.loaded.count(name) > 0))
            return QString("%1 is %2").arg(name, loaded ? "loaded" : "not loaded");
        if (loaded && !windowNamed(name).form()->isVisible())
            return name + " is loaded but not visible";
        if (loaded && pickerNames.contains(name))
            ++pickers;
    }
    if (pickers > 1)
        return "more than one picker";
    // Compared at each step, also while dumo is not loaded, because the choices outlive the
    // window.
    if (dumo().chosen != model_.chosen)
        return "chosen differs";

    if (fx_.host.messages.size() != messages_)
        return QString("%1 message boxes, expected %2").arg(fx_.host.messages.size()).arg(messages_);
    for (const QString& m : fx_.host.messages)
        if (m != testing::pleaseSelect)
            return "message " + m;

    if (model_.loaded.count("dumo")) {
        // A band shows a digit colour or one of the two starting colours, nothing else.
        for (int b = 0; b < 5; ++b) {
            const forms::Colour c = dumo().Label1(b)->backColor();
            if (digitOf(c) < 0 && c != testing::unpainted && c != testing::mailboxStart)
                return QString("band %1 shows %2").arg(b).arg(c);
        }
        if (resultExpected_) {
            resultExpected_ = false;
            // The colours are read from the window, as the model does not keep them; what is
            // tested is the text the program makes of them.
            std::array<forms::Colour, 5> bands{};
            for (int b = 0; b < 5; ++b)
                bands[b] = dumo().Label1(b)->backColor();
            const QString label2 = expectedCapacitance(bands);
            const QString label3 = expectedVoltage(bands[4]);
            // Stays set until dumo is loaded afresh: after "47 N.F" a shorter result is still
            // shown at 8.5 points.
            if (label2.contains("N.F"))
                model_.smallFont = true;
            if (dumo().Label2()->caption() != label2)
                return QString("Label2 '%1', expected '%2'").arg(dumo().Label2()->caption(), label2);
            if (dumo().Label3()->caption() != label3)
                return QString("Label3 '%1', expected '%2'").arg(dumo().Label3()->caption(), label3);
        }
        // Both sizes are exact in binary, so they can be compared without a tolerance.
        const double size = dumo().Label2()->fontSize();
        if (size != (model_.smallFont ? 8.5 : 9.75))
            return QString("Label2 at %1 pt").arg(size);
    }
    return {};
}

int stepsTaken = 0;

// Stops at the first disagreement and reports the step, counted from 0, with the action that led
// to it.
QString Runner::run(int steps)
{
    fx_.start();
    for (int i = 0; i < steps; ++i) {
        ++stepsTaken;
        act();
        const QString problem = check();
        if (!problem.isEmpty())
            return QString("step %1 (%2): %3").arg(i).arg(last_, problem);
        if (model_.ended)
            break;
    }
    return {};
}

} // namespace

class TestSequences : public QObject {
    Q_OBJECT
private slots:
    // QApplication takes over the user's locale on Unix. With a decimal comma strtod would stop at
    // the point and read "0.3e1" as 0.
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }
    void cleanupTestCase() { qInfo("%d actions in all", stepsTaken); }
    void sequences_data();
    void sequences();
    void oracleAgreesOnKnownTexts();
};

void TestSequences::sequences_data()
{
    QTest::addColumn<quint32>("seed");
    // The seeds are fixed, so a failing row can be run again by its name. 100 runs of 300 steps
    // give at most 30000 actions.
    for (quint32 seed = 1; seed <= 100; ++seed)
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

void TestSequences::sequences()
{
    QFETCH(quint32, seed);
    // Declared before the runner, which keeps a reference to it.
    testing::ProgramFixture fx;
    Runner runner(seed, fx);
    const QString problem = runner.run(300);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The test's own reading of return modes must itself be right.
void TestSequences::oracleAgreesOnKnownTexts()
{
    QCOMPARE(expectedMode("3"), 3);
    QCOMPARE(expectedMode(" 3 "), 3);
    QCOMPARE(expectedMode("3,5"), 3);
    QCOMPARE(expectedMode("1 3"), 0);
    QCOMPARE(expectedMode("-3"), 0);
    QCOMPARE(expectedMode("3e999999"), 0);
    QCOMPARE(expectedMode("0.3e1"), 3);
    QCOMPARE(expectedMode("2.0"), 2);
    using enum testing::Digit;
    using testing::colourOf;
    // 47 * 1000 = 47000, and 47000 / 1000 = 47; white as the fourth band gives the 10%. The red
    // fifth band has no influence on this text.
    QCOMPARE(expectedCapacitance({colourOf[yellow], colourOf[violet], colourOf[orange],
                                  colourOf[white], colourOf[red]}),
             QString("47000 (+/-10%) P.F = 47 N.F"));
}

QTEST_MAIN(TestSequences)
#include "tst_sequences.moc"
