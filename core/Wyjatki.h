#pragma once

#include <QString>
#include <exception>
#include <string>

namespace rpr {

// A failure with a text for the user.
class Wyjatek : public std::exception {
public:
    explicit Wyjatek(QString tekst) : tekst_(std::move(tekst)), utf8_(tekst_.toStdString()) {}
    const QString& tekst() const noexcept { return tekst_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString tekst_;
    std::string utf8_;
};

// A silent refusal: the operation stops without a box.
class Przerwanie : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Przerwij();

}  // namespace rpr

namespace rpr {

// The application's exception handler: shows the failure's text in an error box captioned with
// the program's title. A silent refusal shows nothing.
void ObsluzWyjatek(const std::exception& e);
void ObsluzWyjatek(std::exception_ptr e);

// Runs f where nothing may escape (slots, event handlers): a silent refusal stays silent, any
// other failure goes to the exception handler. True when f ended normally.
template <typename F>
bool Bezpiecznie(F&& f) {
    try {
        f();
        return true;
    } catch (const Przerwanie&) {
    } catch (const std::exception& e) {
        ObsluzWyjatek(e);
    }
    return false;
}

}  // namespace rpr
