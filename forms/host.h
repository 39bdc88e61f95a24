#pragma once
// Everything that would block or end the process goes through the host, so
// tests can put their own in its place and run the whole program offscreen.

#include <QString>
#include <random>

namespace forms {

// The one program-wide pseudo-random generator. It is never seeded, so every
// run draws the same sequence.
class Random {
public:
    // A single-precision draw in [0, 1): 24 random bits, so every value is
    // exact and 1 never comes up.
    float next() { return static_cast<float>(engine_() >> 8) * 0x1p-24f; }

private:
    std::mt19937 engine_;
};

class Host {
public:
    virtual ~Host() = default;

    // Modal box with the error icon, one OK button, captioned `caption`.
    virtual void messageBox(const QString& text, const QString& caption);
    // The report of a failure that ends the program; modal, like messageBox.
    virtual void fatalReport(const QString& text, const QString& caption);
    // Leave the event loop; the process then exits with `status`.
    virtual void endProgram(int status);
    // The directory that holds the running program.
    virtual QString programFolder();
    // The next draw of the program-wide generator.
    virtual float draw();

private:
    Random random_;
};

} // namespace forms
