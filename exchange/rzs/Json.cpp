/*
 * Serialises a Json tree to compact text, with recursive write calls appending to one output
 * string.
 */
#include "exchange/rzs/Json.h"

namespace rpr {

// The value must hold an object, or std::get throws std::bad_variant_access. Duplicate keys are
// kept, and all of them are written.
Json& Json::add(const QString& key, Json value) {
    std::get<Members>(value_).emplace_back(key, std::move(value));
    return *this;
}

// The value must hold an array, under the same std::get rule as add.
Json& Json::append(Json value) {
    std::get<Items>(value_).push_back(std::move(value));
    return *this;
}

QString Json::text() const {
    QString out;
    write(out);
    return out;
}

namespace {

void writeString(QString& out, const QString& s) {
    out += u'"';
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += u"\\\""; break;
        case '/': out += u"\\/"; break;
        case '\\': out += u"\\\\"; break;
        case 8: out += u"\\b"; break;
        case 9: out += u"\\t"; break;
        case 10: out += u"\\n"; break;
        case 12: out += u"\\f"; break;
        case 13: out += u"\\r"; break;
        default:
            if (c.unicode() < 32)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

}  // namespace

void Json::write(QString& out) const {
    if (const auto* s = std::get_if<QString>(&value_)) {
        writeString(out, *s);
    } else if (const auto* n = std::get_if<qint64>(&value_)) {
        out += QString::number(*n);
    } else if (const auto* m = std::get_if<Members>(&value_)) {
        out += u'{';
        // Commas go only between entries, so an empty object writes {}.
        for (std::size_t i = 0; i < m->size(); ++i) {
            if (i) out += u',';
            writeString(out, (*m)[i].first);
            out += u':';
            (*m)[i].second.write(out);
        }
        out += u'}';
    } else {
        const auto& items = std::get<Items>(value_);
        out += u'[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += u',';
            items[i].write(out);
        }
        out += u']';
    }
}

}  // namespace rpr
