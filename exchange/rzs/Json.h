#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <variant>
#include <vector>

namespace rpr {

// A JSON value whose objects keep their keys in the order they were added. The text is compact;
// in strings `"`, `/` and `\` are escaped, 8, 9, 10, 12, 13 become \b \t \n \f \r, other
// characters below 32 \u00XX, every other character stays as it is.
class Json {
public:
    using Members = std::vector<std::pair<QString, Json>>;
    using Items = std::vector<Json>;

    Json() : value_(QString()) {}
    Json(const QString& text) : value_(text) {}
    Json(const char* text) : value_(QString::fromUtf8(text)) {}
    Json(qint64 number) : value_(number) {}
    Json(int number) : value_(qint64(number)) {}

    static Json object() { return Json(Members{}); }
    static Json array() { return Json(Items{}); }

    // Adds a member (objects) or an item (arrays); returns *this.
    Json& add(const QString& key, Json value);
    Json& append(Json value);

    QString text() const;

private:
    explicit Json(Members m) : value_(std::move(m)) {}
    explicit Json(Items i) : value_(std::move(i)) {}
    void write(QString& out) const;

    std::variant<QString, qint64, Members, Items> value_;
};

}  // namespace rpr
