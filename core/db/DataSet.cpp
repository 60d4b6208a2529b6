/*
 * Loads the rows of an SQLite query into a dataset, keeps a filtered and sorted view of them with
 * a current record, and writes edits back as generated INSERT, UPDATE and DELETE statements, or
 * caches them for a batch. Each row's values are packed into a monotonic arena (Wartosci). `view_`
 * holds pointers into `rows_`, and `cur_` indexes `view_`. Field reads go through
 * `tempBuf_`/`tempRow_`, which scoped helpers swap in, or through the edit buffer or the current
 * row. A large result is read in timed steps on an idle timer, sorted as it arrives, and swapped
 * in whole by takeRest. A closed reading may be kept and taken back by the next opening with the
 * same SQL, parameters and change stamp. `version_` and `contentVersion_` count changes so that
 * caches, lookups and dependants can tell when to rebuild.
 */
#include "core/db/DataSet.h"

#include <sqlite3.h>

#include <QHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include "core/Wyjatki.h"
#include "core/db/DataSource.h"
#include "core/db/DzienSerial.h"
#include "core/db/Filtr.h"
#include "core/db/TekstPL.h"
#include "core/db/Wartosc.h"

namespace rpr::db {

// The values of one row, packed in the dataset's arena: eight bytes and a tag a value. Integers
// and numbers are held as they are, a text as a pointer to its length and UTF-16 characters in
// the arena (read back as a variant over those characters, without a copy); any other value as
// a variant placed in the arena. Everything that hands a value out of the dataset takes an owned
// copy (WlasnaKopia).
class Wartosci {
public:
    // Takes the arena but allocates nothing until resize, so a default row costs only this object.
    explicit Wartosci(std::pmr::memory_resource* mr) : mr_(mr) {}
    // Values are never handed back to `mr_` one by one: the arena frees everything at once. Only
    // the destructors of placed variants have to run here.
    ~Wartosci() { zwolnijZlozone(); }
    Wartosci(const Wartosci&) = delete;
    Wartosci& operator=(const Wartosci&) = delete;

    // One allocation holds n eight-byte slots followed by n one-byte tags. For n = 10 that is 90
    // bytes, with the tags starting at offset 80. It may run only once per object, and the memset
    // makes every tag Brak, the first enumerator.
    void resize(size_t n) {
        Q_ASSERT(n_ == 0);
        // Zero slots leaves both pointers null, so no slot may be read.
        if (n == 0) return;
        auto* p = static_cast<char*>(mr_->allocate(n * (sizeof(quint64) + 1), alignof(quint64)));
        d_ = reinterpret_cast<quint64*>(p);
        t_ = reinterpret_cast<Znacznik*>(p + n * sizeof(quint64));
        std::memset(t_, Brak, n);
        n_ = static_cast<quint32>(n);
    }
    size_t size() const { return n_; }
    // Counts the changes made through ustaw. odczytaj compares it to tell that a cached readout of
    // the row is stale. zKolumny does not bump it, because it only fills fresh slots.
    quint32 wersja() const { return wersja_; }

    // A number as it is held (false: not a number).
    bool liczba(size_t i, double& d) const {
        // An integer is widened to double. For any other tag, d is left untouched.
        if (t_[i] == Calkowita) d = double(static_cast<qint64>(d_[i]));
        else if (t_[i] == Rzeczywista) d = std::bit_cast<double>(d_[i]);
        else return false;
        return true;
    }
    bool calkowita(size_t i, qint64& l) const {
        // A real is rounded to the nearest integer with halves away from zero, so 2.5 gives 3 and
        // -2.5 gives -3.
        if (t_[i] == Calkowita) l = static_cast<qint64>(d_[i]);
        else if (t_[i] == Rzeczywista) l = std::llround(std::bit_cast<double>(d_[i]));
        else return false;
        return true;
    }
    bool brak(size_t i) const { return t_[i] == Brak; }
    // A text as it is held, without a copy (false: not a text).
    bool widok(size_t i, QStringView& t) const {
        // The slot holds a pointer to a quint32 length, followed directly by that many UTF-16
        // units. The view stays valid while the arena lives and the slot is not set again.
        if (t_[i] != Tekst) return false;
        const auto* p = reinterpret_cast<const quint32*>(d_[i]);
        t = QStringView(reinterpret_cast<const QChar*>(p + 1), *p);
        return true;
    }
    // A text of at least one character, copied out (false: not such a text).
    bool tekst(size_t i, QString& t) const {
        if (t_[i] != Tekst) return false;
        const auto* p = reinterpret_cast<const quint32*>(d_[i]);
        // An empty text answers false, so a caller falls through to the variant path, which yields
        // a non-null empty string.
        if (*p == 0) return false;
        t = QString(reinterpret_cast<const QChar*>(p + 1), *p);
        return true;
    }

    QVariant wartosc(size_t i) const {
        switch (t_[i]) {
            case Brak:
                return {};
            case Calkowita:
                return QVariant(static_cast<qlonglong>(d_[i]));
            case Rzeczywista:
                return QVariant(std::bit_cast<double>(d_[i]));
            case Tekst: {
                const auto* t = reinterpret_cast<const quint32*>(d_[i]);
                // An empty text comes back as a non-null empty QString, not as a raw view of zero
                // length.
                if (*t == 0) return QVariant(QString(QLatin1String("")));
                // The string points into the arena and owns nothing. WlasnaKopia copies such
                // strings, so any variant kept past the arena's life must go through it.
                return QVariant(QString::fromRawData(reinterpret_cast<const QChar*>(t + 1), *t));
            }
            default:
                // Zlozona: the slot holds a pointer to a variant placed in the arena, and a copy
                // of it is returned.
                return *reinterpret_cast<const QVariant*>(d_[i]);
        }
    }
    void ustaw(size_t i, const QVariant& v) {
        // Setting a slot to its own stored variant returns at once: zwolnij would otherwise
        // destroy v before it is copied.
        if (t_[i] == Zlozona && reinterpret_cast<const QVariant*>(d_[i]) == &v) return;
        // Bumped before the change, so that any readout of the row taken earlier no longer
        // matches.
        ++wersja_;
        // A previous placed variant is destroyed. The bytes of an old text stay unused in the
        // arena until it is released.
        zwolnij(i);
        switch (v.typeId()) {
            case QMetaType::UnknownType:
                t_[i] = Brak;
                return;
            case QMetaType::LongLong:
                d_[i] = static_cast<quint64>(v.toLongLong());
                t_[i] = Calkowita;
                return;
            case QMetaType::Double:
                d_[i] = std::bit_cast<quint64>(v.toDouble());
                t_[i] = Rzeczywista;
                return;
            case QMetaType::QString: {
                const QString* s = static_cast<const QString*>(v.constData());
                // A null QString is not packed as text: it falls through to a placed variant,
                // keeping null apart from the empty text, which reads back as non-null.
                if (s->isNull()) break;
                // The length is stored as quint32 ahead of the characters; the units are copied
                // directly after it.
                QChar* z = miejsceNaTekst(i, static_cast<quint32>(s->size()));
                std::copy_n(s->constData(), s->size(), z);
                return;
            }
            default:
                break;
        }
        // Every other type, int and bool included, is kept as a copy of the variant placed in the
        // arena.
        void* p = mr_->allocate(sizeof(QVariant), alignof(QVariant));
        d_[i] = reinterpret_cast<quintptr>(new (p) QVariant(v));
        t_[i] = Zlozona;
    }
    // A column of the statement's current row.
    void zKolumny(size_t i, sqlite3_stmt* st, int kolumna, QStringDecoder& utf8) {
        switch (sqlite3_column_type(st, kolumna)) {
            case SQLITE_INTEGER:
                d_[i] = static_cast<quint64>(sqlite3_column_int64(st, kolumna));
                t_[i] = Calkowita;
                return;
            case SQLITE_FLOAT:
                d_[i] = std::bit_cast<quint64>(sqlite3_column_double(st, kolumna));
                t_[i] = Rzeczywista;
                return;
            case SQLITE_TEXT: {
                const auto* t = sqlite3_column_text(st, kolumna);
                const int n = sqlite3_column_bytes(st, kolumna);
                // UTF-16 takes at most as many units as UTF-8 has bytes; the length is the real one.
                QChar* z = miejsceNaTekst(i, static_cast<quint32>(n));
                // Most texts are ASCII: widened here, the decoder takes the rest from the first
                // other byte (a character's start).
                int j = 0;
                // Each byte below 0x80 is its own character, so it is widened in place. The loop
                // stops at the first lead byte of a multibyte sequence.
                while (j < n && t[j] < 0x80) {
                    z[j] = QChar(t[j]);
                    ++j;
                }
                // A text that is all ASCII already has the right length in its prefix.
                if (j == n) return;
                // The decoder writes the rest after the ASCII part and returns its end. The real
                // count then replaces the prefix. For example, a two-character text of three bytes
                // (one ASCII, one two-byte character) reserves 3 units and ends with length 2; the
                // spare unit stays unused.
                QChar* koniec = utf8.appendToBuffer(
                    z + j, QByteArrayView(reinterpret_cast<const char*>(t) + j, n - j));
                *(reinterpret_cast<quint32*>(z) - 1) = static_cast<quint32>(koniec - z);
                return;
            }
            case SQLITE_BLOB: {
                const auto* b = static_cast<const char*>(sqlite3_column_blob(st, kolumna));
                // A BLOB is kept as a QByteArray variant through ustaw, which also bumps wersja.
                ustaw(i, QVariant(QByteArray(b, sqlite3_column_bytes(st, kolumna))));
                return;
            }
            // NULL and any other storage class leave the slot as it was, which is Brak for a
            // freshly sized row.
            default:
                return;
        }
    }
    // A readout of every slot. Its texts still point into the arena, so anything leaving the
    // dataset must pass through WlasnaKopia.
    std::vector<QVariant> kopia() const {
        std::vector<QVariant> w(n_);
        wypelnij(w.data());
        return w;
    }
    void wypelnij(QVariant* w) const {
        for (size_t i = 0; i < n_; ++i) w[i] = wartosc(i);
    }
    // Sizes an empty object to v first. After that, only the first min(n_, v.size()) slots are
    // set, so seven values given to a five-slot row set five slots and the rest are ignored.
    Wartosci& operator=(const std::vector<QVariant>& v) {
        if (n_ == 0) resize(v.size());
        for (size_t i = 0; i < std::min<size_t>(n_, v.size()); ++i) ustaw(i, v[i]);
        return *this;
    }

private:
    enum Znacznik : quint8 { Brak, Calkowita, Rzeczywista, Tekst, Zlozona };
    // Reserves a quint32 length prefix plus n UTF-16 units, aligned for the prefix. The returned
    // characters begin 4 bytes after it.
    QChar* miejsceNaTekst(size_t i, quint32 n) {
        auto* p = static_cast<quint32*>(
            mr_->allocate(sizeof(quint32) + n * sizeof(QChar), alignof(quint32)));
        *p = n;
        d_[i] = reinterpret_cast<quintptr>(p);
        t_[i] = Tekst;
        return reinterpret_cast<QChar*>(p + 1);
    }
    // Only a placed variant has a destructor to run. The tag returns to Brak, so a second call
    // does nothing.
    void zwolnij(size_t i) {
        if (t_[i] == Zlozona) reinterpret_cast<QVariant*>(d_[i])->~QVariant();
        t_[i] = Brak;
    }
    void zwolnijZlozone() {
        for (size_t i = 0; i < n_; ++i)
            if (t_[i] == Zlozona) reinterpret_cast<QVariant*>(d_[i])->~QVariant();
    }

    // Not owned: the dataset's arena, which outlives every row allocated from it.
    std::pmr::memory_resource* mr_;
    quint64* d_ = nullptr;
    Znacznik* t_ = nullptr;
    // Slot count set once by resize; 0 means no storage.
    quint32 n_ = 0;
    quint32 wersja_ = 0;
};

// A stored record. Its packed values live in the dataset's arena, and the Row itself is placed
// there by newRow.
struct DataSet::Row {
    explicit Row(std::pmr::memory_resource* mr) : v(mr) {}
    Wartosci v;
    std::unique_ptr<std::vector<QVariant>>
        orig;  // as read from the database, while changes are cached
    // Unmodified, Inserted, Modified or Deleted. The last three exist only while a batch is
    // cached; post in the other lock modes leaves rows Unmodified.
    UpdateStatus status = UpdateStatus::Unmodified;
    // Unique within the process (see nowyIdWiersza). Bookmarks, readouts and batch copies find a
    // row by it even after its address is reused.
    quint64 id = 0;
    // Whether the calculated slots hold values worked out for the current data. ensureCalc fills
    // them and clears nothing.
    bool calcOk = false;
};

struct DataSet::FieldDef {
    // Typ overrides a column's type when fields are built. Wyliczane records a calculated or
    // lookup field. Ustawienia carries a callback run on each field of that name whenever fields
    // are built.
    enum class Rodzaj { Typ, Wyliczane, Ustawienia } rodzaj;
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
    FieldKind kind = FieldKind::Data;
    DataSet* lookup = nullptr;
    QString keyFields, lookupKeys, result;
    std::function<void(Field&)> setup;
};

namespace {

quint64 nowyIdWiersza() {
    // Shared by all datasets, starting from 1, so this function never gives out 0.
    static quint64 licznik = 0;
    return ++licznik;
}

FieldType typZDeklaracjiTekstu(const char* deklaracja, int& rozmiar);

// The type of a declared column type, worked out once per declaration text and thread.
FieldType typZDeklaracji(const char* deklaracja, int& rozmiar) {
    // A null or empty declaration (an expression column) gives Unknown with size 0 and is not
    // cached.
    rozmiar = 0;
    if (!deklaracja || !*deklaracja) return FieldType::Unknown;
    // The cache is keyed by the raw declaration bytes and kept per thread, so it needs no lock.
    thread_local QHash<QByteArray, std::pair<FieldType, int>> znane;
    const QByteArray d(deklaracja);
    const auto z = znane.constFind(d);
    if (z != znane.constEnd()) {
        rozmiar = z->second;
        return z->first;
    }
    const FieldType t = typZDeklaracjiTekstu(deklaracja, rozmiar);
    znane.insert(d, {t, rozmiar});
    return t;
}

// The tests run in order and the first hit wins. "BOOLEAN" is Boolean before any INT test,
// "DATETIME" and "TIMESTAMP" are DateTime, "VARCHAR(40)" is String of size 40, "TEXT" with no
// parenthesis is Memo, and "BIGINT" is Integer.
FieldType typZDeklaracjiTekstu(const char* deklaracja, int& rozmiar) {
    rozmiar = 0;
    const QString d = QString::fromUtf8(deklaracja).toUpper();
    // Captures the first run of digits after an opening parenthesis, so "NUMERIC(10,2)" would give
    // 10; it is only consulted for text types.
    static const QRegularExpression nawias(QStringLiteral("\\(\\s*(\\d+)"));
    if (d.contains(QLatin1String("BOOL")) || d == QLatin1String("BIT") ||
        d.contains(QLatin1String("YESNO")) || d.contains(QLatin1String("LOGICAL")))
        return FieldType::Boolean;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
        return FieldType::Currency;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("MEMO")) ||
        d.contains(QLatin1String("STRING"))) {
        // Only a text declaration with a length becomes String; without one it is a Memo of
        // unbounded size.
        const auto m = nawias.match(d);
        if (m.hasMatch()) {
            rozmiar = m.captured(1).toInt();
            return FieldType::String;
        }
        return FieldType::Memo;
    }
    if (d.contains(QLatin1String("INT")) || d.contains(QLatin1String("COUNTER")) ||
        d == QLatin1String("LONG") || d == QLatin1String("BYTE") ||
        d.contains(QLatin1String("AUTOINCREMENT")))
        return FieldType::Integer;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) ||
        d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("NUMERIC")) ||
        d.contains(QLatin1String("DECIMAL")) || d.contains(QLatin1String("SINGLE")))
        return FieldType::Float;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BINARY")) ||
        d.contains(QLatin1String("IMAGE")) || d.contains(QLatin1String("OLE")))
        return FieldType::Blob;
    return FieldType::Unknown;
}

bool takieSame(const QVariant& a, const QVariant& b) {
    const bool na = Pusta(a), nb = Pusta(b);
    if (na || nb) return na && nb;
    const QString* sa = JakoTekst(a);
    const QString* sb = JakoTekst(b);
    if (sa && sb) return *sa == *sb;
    if (sa || sb) return a.toString() == b.toString();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toDouble() == b.toDouble();
}

// A hash key that matches exactly when rowMatches does without options: texts of text fields
// as they are, values of other fields by number when they are numbers.
QString kluczWyszukiwania(const QVariant& v, FieldType typ) {
    // All empty values share a single key that carries neither prefix, so they find one another
    // and nothing else.
    if (Pusta(v)) return QStringLiteral("\x01");
    // Text fields are keyed by the text as written, so "01" and "1" stay apart.
    if (typ == FieldType::String || typ == FieldType::Memo) return QLatin1Char('s') + v.toString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Seventeen significant digits tell every double apart, and 1 and 1.0 both become "n1".
    if (ok) return QLatin1Char('n') + QString::number(d, 'g', 17);
    return QLatin1Char('s') + v.toString();
}

}  // namespace

// Fields read the given values while this lives (calculating, filtering, display): a buffer, or
// a stored row read out of its packed values.
class DataSet::NaWierszu {
public:
    // Reads a caller's buffer. The row, if given, lets recNoOfBuffer find the record's place in
    // the view.
    NaWierszu(const DataSet& ds, QVariant* wiersz, const Row* r = nullptr)
        : ds_(ds), poprzedni_(ds.tempBuf_), poprzedniWiersz_(ds.tempRow_) {
        ds_.tempBuf_ = wiersz;
        ds_.tempRow_ = r;
    }
    NaWierszu(const DataSet& ds, const Row* r)
        : ds_(ds), poprzedni_(ds.tempBuf_), poprzedniWiersz_(ds.tempRow_) {
        // Nested readings (a lookup into the same dataset) get their own copy.
        if (!ds.odczyt_.zajety) {
            ds_.odczyt_.zajety = zajal_ = true;
            ds_.tempBuf_ = ds.odczytaj(ds.odczyt_, r);
        } else {
            wlasny_ = r->v.kopia();
            ds_.tempBuf_ = wlasny_.data();
        }
        ds_.tempRow_ = r;
    }
    ~NaWierszu() {
        ds_.tempBuf_ = poprzedni_;
        ds_.tempRow_ = poprzedniWiersz_;
        // Only the scope that claimed the shared readout releases it.
        if (zajal_) ds_.odczyt_.zajety = false;
    }
    NaWierszu(const NaWierszu&) = delete;
    NaWierszu& operator=(const NaWierszu&) = delete;

private:
    const DataSet& ds_;
    QVariant* poprzedni_;
    const Row* poprzedniWiersz_;
    bool zajal_ = false;
    // Owns a nested scope's copy. `tempBuf_` points into it until the destructor restores the
    // previous pointer.
    std::vector<QVariant> wlasny_;
};

// Refreshes the readout when the row, its id, its version or its size differs. The id check
// catches a new Row placed at a freed row's address. The returned pointer stays valid until the
// next refresh of o.
QVariant* DataSet::odczytaj(OdczytanyWiersz& o, const Row* r) const {
    if (o.row != r || o.id != r->id || o.wersja != r->v.wersja() || o.v.size() != r->v.size()) {
        o.v.resize(r->v.size());
        r->v.wypelnij(o.v.data());
        o.row = r;
        o.id = r->id;
        o.wersja = r->v.wersja();
    }
    return o.v.data();
}

void DataSet::zapomnijOdczyty() const {
    // Both cached readouts, the nested one and the current record's, are forgotten, so the next
    // read builds them from the rows again.
    odczyt_.row = biezacy_.row = nullptr;
}

// Hands a value out of the dataset. A string without its own allocated data, such as one made by
// fromRawData over the arena, is copied into an owned string. Any other value is returned as it
// is.
QVariant WlasnaKopia(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return v;
    const QString* s = static_cast<const QString*>(v.constData());
    if (s->isNull() || const_cast<QString*>(s)->data_ptr().d_ptr() != nullptr) return v;
    return QVariant(QString(s->constData(), s->size()));
}

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() {
    // clearRows destroys the live rows, and setKeptReadings(0) drops every kept reading with its
    // arena.
    clearRows();
    setKeptReadings(0);
}

// --- Source -------------------------------------------------------------------------------

void DataSet::setConnection(Connection* c) {
    close();
    // Kept readings carry the stamps of the previous connection, so they are dropped before the
    // connection changes.
    for (auto& k : kept_) dropKeptReading(*k);
    kept_.clear();
    conn_ = c;
}

void DataSet::setCommandText(const QString& sql) {
    // Closing first makes the next open read the new text, not a reading kept for the old one.
    close();
    sql_ = sql;
}

void DataSet::setParameter(const QString& name, const QVariant& value) {
    // Parameter names match regardless of case. An existing entry keeps its first spelling and
    // takes the new value.
    for (auto it = params_.begin(); it != params_.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    params_.insert(name, value);
}

QVariant DataSet::parameter(const QString& name) const {
    for (auto it = params_.constBegin(); it != params_.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

QStringList DataSet::parameterNames() const {
    // Quoted strings are matched first and capture nothing, so a ":name" inside quotes is skipped.
    // For "a = :Id AND b = ':x' OR c = :id" the result is just ["Id"]: duplicates differing only
    // by case are dropped, keeping the first spelling.
    static const QRegularExpression re(
        QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|:(\\w+)"));
    QStringList wynik;
    auto it = re.globalMatch(sql_);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).isEmpty()) continue;
        bool jest = false;
        for (const QString& n : wynik)
            if (n.compare(m.captured(1), Qt::CaseInsensitive) == 0) jest = true;
        if (!jest) wynik << m.captured(1);
    }
    return wynik;
}

void DataSet::bindParams(Statement& st, const Params* instead) {
    sqlite3_stmt* s = st.get();
    const int n = sqlite3_bind_parameter_count(s);
    // SQLite numbers parameters from 1. A nameless "?" is bound to null. A named one drops its
    // first character (the prefix) and takes the dataset's value, which an entry of `instead` with
    // the same name overrides (the last such entry wins).
    for (int i = 1; i <= n; ++i) {
        const char* nazwa = sqlite3_bind_parameter_name(s, i);
        if (!nazwa) {
            st.bindValue(i, QVariant());
            continue;
        }
        const QString p = QString::fromUtf8(nazwa + 1);
        QVariant v = parameter(p);
        if (instead)
            for (auto it = instead->cbegin(); it != instead->cend(); ++it)
                if (it.key().compare(p, Qt::CaseInsensitive) == 0) v = it.value();
        st.bindValue(i, v);
    }
}

// --- Field definitions --------------------------------------------------------------------

void DataSet::setFieldType(const QString& name, FieldType type, int size) {
    // Applied at the next buildFields. For several entries of the same name, the last one wins,
    // since the loop there goes through all of them in order.
    defs_.push_back({FieldDef::Rodzaj::Typ, name, type, size});
}

Field& DataSet::addCalculatedField(const QString& name, FieldType type, int size) {
    FieldDef d{FieldDef::Rodzaj::Wyliczane, name, type, size, FieldKind::Calculated};
    defs_.push_back(d);
    // The new field goes after the existing fields. buildFields later moves every calculated field
    // behind the data fields and renumbers it.
    auto f = std::make_unique<Field>(this, static_cast<int>(fields_.size()), name, type,
                                     FieldKind::Calculated, size);
    Field& ref = *f;
    if (!active()) {
        fields_.push_back(std::move(f));
        fieldIndexesValid_ = false;
    } else
        throw Wyjatek(
            QStringLiteral("Pole wyliczane można dodać tylko do zamkniętego zbioru danych."));
    // From here on, rows are calculated on demand (ensureCalc), and reading takes calculated
    // fields into account.
    hasCalc_ = true;
    return ref;
}

Field& DataSet::addLookupField(const QString& name, FieldType type, DataSet* lookup,
                               const QString& keyFields, const QString& lookupKeyFields,
                               const QString& resultField) {
    // Fields can only change while the dataset is closed, because open rows are sized to the field
    // count at the time they were read.
    if (active())
        throw Wyjatek(
            QStringLiteral("Pole odnośnika można dodać tylko do zamkniętego zbioru danych."));
    FieldDef d{FieldDef::Rodzaj::Wyliczane,
               name,
               type,
               0,
               FieldKind::Lookup,
               lookup,
               keyFields,
               lookupKeyFields,
               resultField};
    defs_.push_back(d);
    auto f = std::make_unique<Field>(this, static_cast<int>(fields_.size()), name, type,
                                     FieldKind::Lookup, 0);
    f->lookupDataSet = lookup;
    f->keyFields = keyFields;
    f->lookupKeyFields = lookupKeyFields;
    f->lookupResultField = resultField;
    Field& ref = *f;
    fields_.push_back(std::move(f));
    fieldIndexesValid_ = false;
    hasCalc_ = true;
    // Each source dataset is watched once, however many lookup fields use it. Its contentVersion_
    // is recorded so that later signals with no real change are ignored.
    const bool znany = std::any_of(lookupSources_.begin(), lookupSources_.end(),
                                   [lookup](const auto& z) { return z.first == lookup; });
    if (lookup && !znany) {
        lookupSources_.emplace_back(lookup, lookup->contentVersion_);
        connect(lookup, &DataSet::dataSetChanged, this, &DataSet::lookupSourceChanged);
        connect(lookup, &DataSet::recordChanged, this, &DataSet::lookupSourceChanged);
    }
    return ref;
}

// Called on any change signal of a source. It acts only when some source's contentVersion_ moved
// past the recorded one; then every row's calculated values become stale. While controls are
// disabled, the notice is held for enableControls.
void DataSet::lookupSourceChanged() {
    bool zmiana = false;
    for (auto& [zrodlo, widziana] : lookupSources_) {
        if (!zrodlo || zrodlo->contentVersion_ == widziana) continue;
        widziana = zrodlo->contentVersion_;
        zmiana = true;
    }
    if (!zmiana || !active()) return;
    for (Row* r : rows_) r->calcOk = false;
    zapomnijOdczyty();
    if (disabled_ > 0)
        pendingDataSet_ = true;
    else
        Q_EMIT lookupsChanged();
}

Field& DataSet::addRecNoField(const QString& name) {
    // The number is not stored: rawValue and rowValue work it out from the record's place in the
    // view.
    Field& f = addCalculatedField(name, FieldType::Integer);
    f.recordNumber = true;
    return f;
}

// The 1-based number of the record being read. The edit buffer gives cur_ + 1, or 0 during Insert.
// No buffer means the current record. A stored row in scope is searched for in view_, one by one.
// Anything else gives 0.
int DataSet::recNoOfBuffer() const {
    const QVariant* buf = tempBuf_;
    if (editing() && (!buf || buf == editBuf_.data()))
        return state_ == DataSetState::Insert ? 0 : cur_ + 1;
    if (!buf) return cur_ < 0 ? 0 : cur_ + 1;
    if (tempRow_)
        for (size_t i = 0; i < view_.size(); ++i)
            if (view_[i] == tempRow_) return static_cast<int>(i) + 1;
    return 0;
}

void DataSet::onFieldCreated(const QString& name, std::function<void(Field&)> setup) {
    FieldDef d{FieldDef::Rodzaj::Ustawienia, name};
    d.setup = std::move(setup);
    // Runs at once on a field that already exists, and is stored to run again after every
    // buildFields.
    if (Field* f = findField(name)) d.setup(*f);
    defs_.push_back(std::move(d));
}

// The index holds each name case-folded and as it is written, both for the first field of that
// case-folded name: a name as written is found without folding it.
int DataSet::fieldIndex(const QString& name) const {
    // Rebuilt lazily after fields change. With fields "Nazwa" and "NAZWA", the keys are "nazwa" →
    // 0 and "Nazwa" → 0, and the second field gets no entry at all. Looking up "NAZWA" is then
    // found after folding, and finds field 0.
    if (!fieldIndexesValid_) {
        fieldIndexes_.clear();
        for (size_t i = 0; i < fields_.size(); ++i) {
            const QString k = fields_[i]->fieldName().toCaseFolded();
            if (fieldIndexes_.contains(k)) continue;
            fieldIndexes_.insert(k, static_cast<int>(i));
            fieldIndexes_.insert(fields_[i]->fieldName(), static_cast<int>(i));
        }
        fieldIndexesValid_ = true;
    }
    const auto jest = fieldIndexes_.constFind(name);
    if (jest != fieldIndexes_.constEnd()) return *jest;
    return fieldIndexes_.value(name.toCaseFolded(), -1);
}

Field* DataSet::findField(const QString& name) const {
    // Surrounding spaces are ignored; an unknown name gives null rather than throwing.
    const int i = fieldIndex(name.trimmed());
    return i < 0 ? nullptr : fields_[i].get();
}

Field& DataSet::fieldByName(const QString& name) {
    Field* f = findField(name);
    if (!f)
        throw Wyjatek(QStringLiteral("%1: nie znaleziono pola \"%2\".").arg(objectName(), name));
    return *f;
}

std::vector<int> DataSet::fieldList(const QString& names) const {
    std::vector<int> wynik;
    // Names are separated by semicolons and trimmed, and empty parts are skipped, so "a; ;b" gives
    // two indexes. Any unknown name throws Wyjatek.
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int i = fieldIndex(n.trimmed());
        if (i < 0)
            throw Wyjatek(
                QStringLiteral("%1: nie znaleziono pola \"%2\".").arg(objectName(), n.trimmed()));
        wynik.push_back(i);
    }
    return wynik;
}

// --- Open and close -----------------------------------------------------------------------

void DataSet::checkActive() const {
    if (!active())
        throw Wyjatek(QStringLiteral("Zbiór danych %1 nie jest otwarty.").arg(objectName()));
}

void DataSet::doBeforeOpen() {
    if (beforeOpen) beforeOpen(*this);
}

void DataSet::doBeforePost() {
    if (beforePost) beforePost(*this);
}

void DataSet::doBeforeDelete() {
    if (beforeDelete) beforeDelete(*this);
}

void DataSet::doMasterChanged() {
    // Parameters take the master's current values before the query is read again.
    refreshMasterParams();
    requery();
}

namespace {

// Whether a text equals UTF-8 bytes from SQLite (none: the empty text), without a copy for ASCII.
bool RowneUtf8(const QString& tekst, const char* bajty) {
    // No bytes (a column without an origin) equals only an empty text.
    if (!bajty) return tekst.isEmpty();
    const auto n = static_cast<qsizetype>(std::strlen(bajty));
    bool ascii = true;
    // Non-ASCII input is decoded once. Pure ASCII is compared unit against byte, without
    // allocating.
    for (qsizetype i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(bajty[i]) < 0x80;
    if (!ascii) return tekst == QString::fromUtf8(bajty, n);
    if (tekst.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (tekst.at(i).unicode() != static_cast<unsigned char>(bajty[i])) return false;
    return true;
}

}  // namespace

// Rebuilds fields_ for the statement's columns. Old Field objects are reused where they match, so
// pointers that controls hold stay valid: by position when every column keeps its place and name,
// otherwise by name regardless of case. Each field then takes its type from the declaration
// (overridden by setFieldType), its origin table and column, and its required flag from the table.
// Calculated fields follow, and the setup callbacks run last.
void DataSet::buildFields(void* stmtPtr) {
    auto* st = static_cast<sqlite3_stmt*>(stmtPtr);
    const int n = sqlite3_column_count(st);
    // Fields left in `stare` at the end are destroyed with it.
    std::vector<std::unique_ptr<Field>> stare = std::move(fields_);
    fields_.clear();
    // Remembers whether the name index was valid, so it can be kept when nothing moved.
    const bool indeksy = fieldIndexesValid_;
    fieldIndexesValid_ = false;
    // Read again, a statement gives its columns in the order its fields have: each takes its own.
    bool wKolejnosci = static_cast<int>(stare.size()) >= n;
    for (int i = 0; i < n && wKolejnosci; ++i)
        wKolejnosci = stare[size_t(i)] && stare[size_t(i)]->fieldKind() == FieldKind::Data &&
                      RowneUtf8(stare[size_t(i)]->fieldName(), sqlite3_column_name(st, i));
    std::vector<QString> nazwy(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        nazwy[size_t(i)] = wKolejnosci ? stare[size_t(i)]->fieldName()
                                       : QString::fromUtf8(sqlite3_column_name(st, i));
    // Moving a field out leaves null in `stare`, so each old field is taken at most once.
    auto wezStare = [&](int i, FieldKind kind) -> std::unique_ptr<Field> {
        if (wKolejnosci) return std::move(stare[size_t(i)]);
        for (auto& f : stare)
            if (f && f->fieldKind() == kind &&
                f->fieldName().compare(nazwy[size_t(i)], Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    // Whether every field keeps the column it was read from (then it stays required or not).
    bool tePochodzenia = wKolejnosci;
    for (int i = 0; i < n; ++i) {
        const QString& nazwa = nazwy[size_t(i)];
        int rozmiar = 0;
        // An expression column has no declared type, so it stays Unknown until readRows sees its
        // first non-null value.
        FieldType typ = typZDeklaracji(sqlite3_column_decltype(st, i), rozmiar);
        for (const auto& d : defs_)
            if (d.rodzaj == FieldDef::Rodzaj::Typ &&
                d.name.compare(nazwa, Qt::CaseInsensitive) == 0) {
                typ = d.type;
                // A String override of size 0 keeps the length from the declaration. Any other
                // override takes its own size, so a Float override gives size 0.
                if (d.size > 0 || typ != FieldType::String) rozmiar = d.size;
            }
        auto f = wezStare(i, FieldKind::Data);
        if (f) {
            f->index_ = i;
            f->type_ = typ;
            f->size_ = rozmiar;
        } else {
            f = std::make_unique<Field>(this, i, nazwa, typ, FieldKind::Data, rozmiar);
            tePochodzenia = false;
        }
        const char* tabela = sqlite3_column_table_name(st, i);
        const char* kolumna = sqlite3_column_origin_name(st, i);
        if (!RowneUtf8(f->originTable, tabela)) {
            f->originTable = tabela ? QString::fromUtf8(tabela) : QString();
            tePochodzenia = false;
        }
        if (!RowneUtf8(f->originColumn, kolumna)) {
            f->originColumn = kolumna ? QString::fromUtf8(kolumna) : QString();
            tePochodzenia = false;
        }
        // A column with no origin table (an expression or a constant) can never be written back.
        if (f->originTable.isEmpty()) f->readOnly = true;
        fields_.push_back(std::move(f));
    }
    dataFieldCount_ = n;
    // Calculated fields keep their relative order and are renumbered to follow the data fields;
    // they get no column from the statement.
    for (auto& f : stare) {
        if (f && f->calculated()) {
            f->index_ = static_cast<int>(fields_.size());
            fields_.push_back(std::move(f));
        }
    }
    // Required: NOT NULL columns without a default that are not the key.
    QHash<QString, QList<Connection::ColumnInfo>> info;
    // Skipped whole when every field kept its column, leaving the required flags as they were.
    // Table info is fetched once per table, keyed by lower-case name.
    for (int i = 0; i < n && !tePochodzenia; ++i) {
        Field& f = *fields_[i];
        f.required = false;
        if (f.originTable.isEmpty()) continue;
        const QString k = f.originTable.toLower();
        if (!info.contains(k)) info.insert(k, conn_->tableInfo(f.originTable));
        for (const auto& c : info.value(k))
            if (c.name.compare(f.originColumn, Qt::CaseInsensitive) == 0) {
                f.required = c.notNull && !c.hasDefault && !c.primaryKey;
                break;
            }
    }
    // The same fields in the same places keep their index by name.
    fieldIndexesValid_ = indeksy && wKolejnosci && fields_.size() == stare.size();
    // Setup callbacks run again on every rebuild, so settings survive a change of the query's
    // columns.
    for (const auto& d : defs_)
        if (d.rodzaj == FieldDef::Rodzaj::Ustawienia)
            if (Field* f = findField(d.name)) d.setup(*f);
}

// The sort of a view: a key per row and sort field worked out once (texts as their Polish weights
// in one buffer, so a comparison reads two short runs of integers), and the rows' order from them.
// While rows come in steps, each step's rows get their keys and are merged into the order of the
// rows before them, so that all rows in need no sort of their own.
class DataSet::InSteps {
public:
    enum Rodzaj : quint8 { Pusty, Liczba, Tekst };
    struct Klucz {
        // Set for Liczba keys, and for dates, which are compared as numbers.
        double liczba;
        quint32 poczatek, dlugosc;  // the text's weights in `wagi`
        Rodzaj rodzaj;
    };
    struct Klucze {
        std::vector<SortKey> pola;
        std::vector<char> daty;  // whether each sort field holds dates
        std::vector<Klucz> klucze;  // a row's keys one after another
        std::vector<quint32> wagi;
        // The key buffer holds one key per sort field for each row, so its size divided by the
        // field count gives the rows.
        size_t wiersze() const { return pola.empty() ? 0 : klucze.size() / pola.size(); }
    };
    // No keys yet, for a view sorted by these fields.
    static Klucze dla(const DataSet& ds, const std::vector<SortKey>& pola) {
        Klucze k;
        k.pola = pola;
        // Dates go through their variant in klucz, so that BrakDaty can decide when a date is
        // empty.
        for (const SortKey& p : pola) k.daty.push_back(ds.fields_[size_t(p.field)]->dataType() == FieldType::DateTime);
        return k;
    }
    // The steps begin: one each time the event loop is idle, until the rows are all in.
    static void zacznij(DataSet& ds, std::unique_ptr<Rest> reszta);
    // Whether rows read in steps can be ordered as they come: sorted, by data fields alone.
    static bool wKrokach(const DataSet& ds) {
        // Calculated fields are excluded because their values need ensureCalc, which runs only
        // after the whole reading.
        return !ds.sortKeys_.empty() && std::all_of(ds.sortKeys_.begin(), ds.sortKeys_.end(), [&ds](const SortKey& p) {
                   return p.field < ds.dataFieldCount_;
               });
    }
    // Appends the keys of the rows from `od` on.
    static void dopisz(Klucze& k, const std::vector<Row*>& wiersze, size_t od) {
        // The key vector grows to cover every row. Only rows from `od` on get new keys, and `wagi`
        // only grows, so earlier keys stay valid.
        const size_t n = k.pola.size();
        k.klucze.resize(wiersze.size() * n);
        for (size_t i = od; i < wiersze.size(); ++i)
            for (size_t j = 0; j < n; ++j) k.klucze[i * n + j] = klucz(k, wiersze[i]->v, j);
    }
    // Rows a and b compared by every sort field, each in its direction.
    static int porownaj(const Klucze& k, size_t a, size_t b) {
        // The first field whose keys differ decides, with its sign flipped for a descending field.
        const size_t n = k.pola.size();
        for (size_t j = 0; j < n; ++j) {
            const int c = porownajKlucze(k, k.klucze[a * n + j], k.klucze[b * n + j]);
            if (c != 0) return k.pola[j].desc ? -c : c;
        }
        return 0;
    }
    // The positions of the rows in their sorted order, ties in the order they came.
    static std::vector<quint32> porzadek(const Klucze& k) {
        const size_t n = k.wiersze();
        std::vector<quint32> w(n);
        for (size_t i = 0; i < n; ++i) w[i] = static_cast<quint32>(i);
        // The short path needs a single sort field with no number keys. For keys [text "b", empty,
        // text "a"] ascending, the empty ones come first and the texts follow sorted: [1, 2, 0].
        // Descending gives [0, 2, 1].
        if (k.pola.size() == 1 && std::none_of(k.klucze.begin(), k.klucze.end(),
                                               [](const Klucz& kl) { return kl.rodzaj == Liczba; })) {
            // One text column: the rows without a value go first (last when descending), the
            // others sorted on their weights alone.
            const quint32* wagi = k.wagi.data();
            const bool malejaco = k.pola[0].desc;
            std::vector<quint32> puste, teksty;
            for (quint32 i : w) (k.klucze[i].rodzaj == Pusty ? puste : teksty).push_back(i);
            std::stable_sort(teksty.begin(), teksty.end(), [&](quint32 a, quint32 b) {
                const Klucz& x = k.klucze[a];
                const Klucz& y = k.klucze[b];
                const int c = PorownajKluczePL(wagi + x.poczatek, x.dlugosc, wagi + y.poczatek, y.dlugosc);
                return malejaco ? c > 0 : c < 0;
            });
            w = malejaco ? teksty : puste;
            const std::vector<quint32>& dalej = malejaco ? puste : teksty;
            w.insert(w.end(), dalej.begin(), dalej.end());
            return w;
        }
        // Any other case takes the general comparison on every field; a stable sort keeps ties in
        // the order the rows came.
        std::stable_sort(w.begin(), w.end(), [&k](quint32 a, quint32 b) { return porownaj(k, a, b) < 0; });
        return w;
    }
    // The rows read in steps, ordered as they come: each step's rows sorted into a run of their
    // own after the runs before, a run merged with the one before it while that one is not
    // longer (so that a row takes part in few merges); `koniec` merges them all.
    struct Serie {
        std::vector<quint32> porzadek;  // the runs one after another
        std::vector<size_t> poczatki;   // where each run begins
    };
    // Each new step becomes a run sorted on its own. The last two runs then merge while the
    // earlier one is not longer. For runs of 100 and 30, a new run of 40 merges with the 30 into
    // 70, and the 100 stays apart. With `koniec`, every run merges into one.
    static void dolacz(const Klucze& k, Serie& s, size_t od, bool koniec) {
        const auto mniejszy = [&k](quint32 a, quint32 b) { return porownaj(k, a, b) < 0; };
        std::vector<quint32>& p = s.porzadek;
        // A call with no new rows only merges, which is how wKolejnosci finishes the order.
        if (od < k.wiersze()) {
            s.poczatki.push_back(p.size());
            for (size_t i = od; i < k.wiersze(); ++i) p.push_back(static_cast<quint32>(i));
            std::stable_sort(p.begin() + std::ptrdiff_t(s.poczatki.back()), p.end(), mniejszy);
        }
        const auto dlugosc = [&s, &p](size_t i) {
            return (i + 1 < s.poczatki.size() ? s.poczatki[i + 1] : p.size()) - s.poczatki[i];
        };
        while (s.poczatki.size() >= 2 &&
               (koniec || dlugosc(s.poczatki.size() - 2) <= dlugosc(s.poczatki.size() - 1))) {
            const size_t srodek = s.poczatki.back();
            s.poczatki.pop_back();
            std::inplace_merge(p.begin() + std::ptrdiff_t(s.poczatki.back()), p.begin() + std::ptrdiff_t(srodek),
                               p.end(), mniejszy);
        }
    }

private:
    // Texts and numbers as they are held; dates and other values as variants.
    static Klucz klucz(Klucze& k, const Wartosci& w, size_t j) {
        Klucz kl{0.0, 0, 0, Pusty};
        const int pole = k.pola[j].field;
        const bool data = k.daty[j];
        QStringView tekst;
        if (!data && w.brak(pole)) return kl;
        if (!data && w.widok(pole, tekst)) return tekstowy(k, tekst);
        if (!data && w.liczba(pole, kl.liczba)) {
            kl.rodzaj = Liczba;
            return kl;
        }
        const QVariant v = w.wartosc(pole);
        if (data ? BrakDaty(v) : Pusta(v)) return kl;  // no value (no date) sorts first
        if (const QString* t = JakoTekst(v)) return tekstowy(k, *t);
        kl.rodzaj = Liczba;
        kl.liczba = v.toDouble();
        return kl;
    }
    // The text's weights are appended to the shared buffer, and the key records where they start
    // and how many there are.
    static Klucz tekstowy(Klucze& k, QStringView tekst) {
        Klucz kl{0.0, static_cast<quint32>(k.wagi.size()), 0, Tekst};
        DopiszKluczPL(tekst, k.wagi);
        kl.dlugosc = static_cast<quint32>(k.wagi.size() - kl.poczatek);
        return kl;
    }
    static int porownajKlucze(const Klucze& k, const Klucz& x, const Klucz& y) {
        // An empty key sorts before any value, and two empty keys are equal.
        if (x.rodzaj == Pusty || y.rodzaj == Pusty) return int(x.rodzaj != Pusty) - int(y.rodzaj != Pusty);
        if (x.rodzaj == Liczba && y.rodzaj == Liczba) return x.liczba < y.liczba ? -1 : (x.liczba > y.liczba ? 1 : 0);
        const quint32* w = k.wagi.data();
        if (x.rodzaj == Tekst && y.rodzaj == Tekst)
            return PorownajKluczePL(w + x.poczatek, x.dlugosc, w + y.poczatek, y.dlugosc);
        // A text against a number: the number's text in the same order.
        std::vector<quint32> liczba;
        const Klucz& l = x.rodzaj == Liczba ? x : y;
        const Klucz& t = x.rodzaj == Liczba ? y : x;
        DopiszKluczPL(QString::number(l.liczba), liczba);
        const int c = PorownajKluczePL(liczba.data(), liczba.size(), w + t.poczatek, t.dlugosc);
        return x.rodzaj == Liczba ? c : -c;
    }
};

// A step of a reading in steps: short enough that a key typed meanwhile waits for no more than
// a few of them (a list and the datasets it opens may read at the same time).
constexpr qint64 kKrokNs = 5'000'000;

namespace {
// The blocks of the rows' arenas: a large block is given in huge pages where the system has them,
// so that filling it with rows takes a few page faults rather than one per 4 KiB.
class ArenaBlocks : public std::pmr::memory_resource {
    // 2 MiB, the huge-page size this class assumes.
    static constexpr size_t kHuge = size_t(2) << 20;
    void* do_allocate(size_t bytes, size_t alignment) override {
#ifdef Q_OS_LINUX
        if (bytes >= kHuge && alignment <= kHuge) {
            // The size is rounded up to whole 2 MiB pages and aligned to 2 MiB: a 3 MiB request
            // takes a 4 MiB block.
            void* p = std::aligned_alloc(kHuge, (bytes + kHuge - 1) / kHuge * kHuge);
            if (!p) throw std::bad_alloc();
            madvise(p, bytes, MADV_HUGEPAGE);  // only advice: without huge pages it is a plain block
            return p;
        }
#endif
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, size_t bytes, size_t alignment) override {
#ifdef Q_OS_LINUX
        // The same size and alignment come back on deallocation, so the same test chooses between
        // free and the default resource.
        if (bytes >= kHuge && alignment <= kHuge) return std::free(p);
#endif
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    // Blocks from one instance can only be freed by it.
    bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override { return this == &o; }
};

std::unique_ptr<std::pmr::monotonic_buffer_resource> newArena() {
    static ArenaBlocks bloki;
    // A first buffer of 64 KiB, with further blocks taken from `bloki`. Nothing is freed before
    // the arena itself is destroyed.
    return std::make_unique<std::pmr::monotonic_buffer_resource>(64 * 1024, &bloki);
}
}  // namespace

// A reading kept by close() (or read by openWhenRead) for the next opening.
struct DataSet::KeptReading {
    QString sql;
    QVariantList params;
    // Must equal the connection's current stamp for the reading to be taken back. A write since
    // then makes it stale.
    Connection::ChangeStamp stamp;
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena;
    // Placed in `arena`. They are destroyed only through dropKeptReading or by moving back into a
    // dataset.
    std::vector<Row*> rows;
    std::vector<FieldType> types;  // of the data fields, as the reading found them
    std::vector<SortKey> sortKeys;  // the order of `sorted`
    std::vector<Row*> sorted;       // every row in the view's order (empty: not kept)
};

// The statement of all rows while they are read in steps, and the rows read of it so far (in the
// dataset's arena); a step runs each time the event loop is idle.
struct DataSet::Rest {
    Statement st;
    std::vector<Row*> rows;
    // Set together with an empty row list and a released statement.
    bool failed = false;  // a step failed: the next readRest reads everything again
    bool koniec = false;  // the statement gave its last row
    // Begun by openWhenRead: the dataset is closed, and opens with these rows when all are in.
    bool whenRead = false;
    QVariantList params;
    // The connection's stamp when the reading began, handed on with the kept reading.
    Connection::ChangeStamp stamp;
    // The rows' keys and order by the dataset's sort, as far as read (none: unsorted).
    bool porzadkowane = false;
    InSteps::Klucze klucze;
    InSteps::Serie serie;
    // Keys and order for the rows read since the last call.
    void uporzadkuj() {
        if (!porzadkowane) return;
        const size_t bylo = klucze.wiersze();
        InSteps::dopisz(klucze, rows, bylo);
        InSteps::dolacz(klucze, serie, bylo, false);
    }
    // All the rows in their order (empty: not ordered).
    std::vector<Row*> wKolejnosci() {
        std::vector<Row*> w;
        // There is no order when the reading is unsorted or the runs do not cover every row, for
        // example after a failure cleared them.
        if (!porzadkowane || serie.porzadek.size() != rows.size()) return w;
        InSteps::dolacz(klucze, serie, klucze.wiersze(), true);
        w.reserve(rows.size());
        for (quint32 i : serie.porzadek) w.push_back(rows[i]);
        return w;
    }
};

void DataSet::InSteps::zacznij(DataSet& ds, std::unique_ptr<Rest> reszta) {
    ds.rest_ = std::move(reszta);
    // One timer per dataset, parented to it. A zero interval makes it fire each time the event
    // loop has no pending events.
    if (!ds.restTimer_) {
        ds.restTimer_ = new QTimer(&ds);
        QObject::connect(ds.restTimer_, &QTimer::timeout, &ds, [&ds] { ds.readSomeRows(); });
    }
    ds.restTimer_->start(0);
    // Registers the dataset with the connection as a reader in progress; endSteps unregisters it.
    ds.conn_->noteReader(&ds);
}

// Reads the query into fresh rows. It prepares and binds the statement, rebuilds the fields, and
// clears the old rows. Then it either takes back a kept reading, reads only the first rows by the
// sort (the rest follows in steps), or reads everything now. Cached write-table data is reset, and
// the versions move on.
void DataSet::fetch(bool mayTakeKept) {
    if (!conn_ || !conn_->isOpen())
        throw Wyjatek(QStringLiteral("%1: brak połączenia z bazą danych.").arg(objectName()));
    if (master_) refreshMasterParams();
    dropRest();
    Statement st = conn_->prepare(sql_);
    bindParams(st);
    buildFields(st.get());
    clearRows();
    // A reading that fails half-way leaves no rows rather than some of them.
    struct Porzadek {
        DataSet& ds;
        bool gotowe = false;
        // Runs on an exception, since `gotowe` is only set once the reading has succeeded.
        ~Porzadek() {
            if (gotowe) return;
            ds.clearRows();
            ds.bof_ = ds.eof_ = true;
            ds.writeTable_.clear();
            ds.keyColumn_.clear();
            ds.keyIdx_ = -2;
        }
    } porzadek{*this};
    // The sort string names fields; their places may differ after a new reading.
    sortKeys_ = sortText_.trimmed().isEmpty() ? std::vector<SortKey>{} : kluczeSortowania(sortText_);
    readStamp_ = {};
    // What the rows are read with: a kept reading is taken back, and a detail kept, by it.
    bool wzieta = false;
    // The stamp and parameters are taken only when readings may be kept or taken back, or for a
    // detail that compares them on master changes. Otherwise readStamp_ stays empty, and close
    // keeps nothing.
    if (keptReadings_ > 0 || !kept_.empty() || master_) {
        readParams_ = boundValues();
        readStamp_ = conn_->changeStamp();
        wzieta = mayTakeKept && takeKeptReading();
    }
    bool wKrokach = false;
    if (!wzieta) {
        arena_ = newArena();
        // When true, rows_ holds only the first rows. The full, unsorted statement `st` is then
        // read again from its start in steps.
        wKrokach = readFirstRows();
        if (!wKrokach) {
            readRows(st, rows_);
            // A column that was NULL in every row never got a type, so it is shown as text.
            for (int i = 0; i < dataFieldCount_; ++i)
                if (fields_[i]->dataType() == FieldType::Unknown) fields_[i]->type_ = FieldType::String;
        }
    }
    writeTable_.clear();
    keyColumn_.clear();
    // -2 marks the key field as not yet looked for (see keyFieldIndex).
    keyIdx_ = -2;
    porzadek.gotowe = true;
    ++version_;
    ++contentVersion_;
    if (!wKrokach) return;
    auto r = std::make_unique<Rest>();
    r->st = std::move(st);
    // Rows can be sorted as they arrive only when every sort field is a data field.
    r->porzadkowane = InSteps::wKrokach(*this);
    if (r->porzadkowane) r->klucze = InSteps::dla(*this, sortKeys_);
    InSteps::zacznij(*this, std::move(r));
}

// Only for an optimistic dataset with a sort and no active filter. For "SELECT a, b FROM t",
// sorted by b descending with firstRows_ = 50, it runs "SELECT * FROM (SELECT a, b FROM t) ORDER
// BY 2 DESC LIMIT 50". The ORDER BY uses column positions, which is valid because every sort field
// is a data field.
bool DataSet::readFirstRows() {
    if (firstRows_ <= 0 || sortKeys_.empty() || lockType != LockType::Optimistic) return false;
    if (filtered_ && (!filterText_.trimmed().isEmpty() || onFilterRecord)) return false;
    QStringList porzadek;
    for (const SortKey& k : sortKeys_) {
        if (k.field >= dataFieldCount_) return false;
        porzadek << QString::number(k.field + 1) + (k.desc ? QLatin1String(" DESC") : QLatin1String(""));
    }
    Statement pierwsze;
    try {
        pierwsze = conn_->prepare(QStringLiteral("SELECT * FROM (%1) ORDER BY %2 LIMIT %3")
                                      .arg(sql_, porzadek.join(QLatin1String(", ")))
                                      .arg(firstRows_));
    } catch (const BladBazy&) {
        return false;  // a statement that cannot be wrapped is read whole
    }
    // The wrapped query must give the same columns, or the rows would not fit the fields.
    if (sqlite3_column_count(pierwsze.get()) != dataFieldCount_) return false;
    bindParams(pierwsze);
    std::vector<Row*> wiersze;
    try {
        readRows(pierwsze, wiersze);
    } catch (...) {
        for (Row* r : wiersze) destroyRow(r);
        throw;
    }
    // Exactly firstRows_ rows means more may follow, so the steps go on. Fewer means the result is
    // already complete.
    if (static_cast<int>(wiersze.size()) == firstRows_) {
        rows_ = std::move(wiersze);
        return true;
    }
    // A short list: read whole, in the statement's own order, as without steps.
    for (Row* r : wiersze) destroyRow(r);
    return false;
}

// The timer's slot reads one step, sorts what it read, and finishes when the statement has no rows
// left.
void DataSet::readSomeRows() {
    if (!rest_ || rest_->failed) return;
    try {
        rest_->koniec = readRows(rest_->st, rest_->rows, kKrokNs);
    } catch (const std::exception&) {
        // Tried again, and reported, when the rows are needed.
        for (Row* r : rest_->rows) destroyRow(r);
        rest_->rows.clear();
        rest_->st = Statement();
        rest_->failed = true;
        rest_->porzadkowane = false;
        restTimer_->stop();
        // The dataset opens as it would without the steps.
        if (rest_->whenRead) dropRest();  // the dataset opens as it would without the steps
        return;
    }
    rest_->uporzadkuj();
    if (!rest_->koniec) return;
    // Reached only from the event loop, so the whole opening is wrapped in Bezpiecznie.
    if (rest_->whenRead) {
        // Called from the event loop: a failure to open is reported, not thrown through it.
        Bezpiecznie([this] { finishWhenRead(); });
        return;
    }
    const std::unique_ptr<Rest> reszta = endSteps();
    // The merged order lets rebuildView skip sorting the rows again.
    keptOrder_ = reszta->wKolejnosci();
    takeRest(std::move(reszta->rows));
}

// Starts reading the rows while the dataset stays closed. When all are in, finishWhenRead stores
// them as a kept reading and calls open, whose fetch takes them back by matching SQL, parameters
// and stamp.
void DataSet::openWhenRead() {
    if (active() || rest_) return;
    if (!conn_ || !conn_->isOpen())
        throw Wyjatek(QStringLiteral("%1: brak połączenia z bazą danych.").arg(objectName()));
    if (master_) refreshMasterParams();
    auto r = std::make_unique<Rest>();
    r->st = conn_->prepare(sql_);
    bindParams(r->st);
    buildFields(r->st.get());
    r->whenRead = true;
    r->params = boundValues();
    r->stamp = conn_->changeStamp();
    try {
        // The sort the opening will have, so that the rows are ordered as they come.
        sortKeys_ = sortText_.trimmed().isEmpty() ? std::vector<SortKey>{} : kluczeSortowania(sortText_);
        r->porzadkowane = InSteps::wKrokach(*this);
        if (r->porzadkowane) r->klucze = InSteps::dla(*this, sortKeys_);
    } catch (const Wyjatek&) {
        r->porzadkowane = false;  // the opening reports an unknown sort field
    }
    // The rows get an arena of their own, which later moves into the kept reading.
    arena_ = newArena();
    InSteps::zacznij(*this, std::move(r));
}

// Finishes a reading begun by openWhenRead, reading what remains now. On success, the rows become
// a kept reading; on failure, they are dropped and open reads from scratch.
void DataSet::finishWhenRead() {
    std::unique_ptr<Rest> r = endSteps();
    try {
        if (!r->failed && !r->koniec) readRows(r->st, r->rows);
        r->uporzadkuj();
    } catch (const std::exception&) {
        r->failed = true;
    }
    // Releases the statement before open prepares its own.
    r->st = Statement();
    if (r->failed) {
        for (Row* w : r->rows) destroyRow(w);
        arena_.reset();
    } else {
        auto k = std::make_unique<KeptReading>();
        k->sql = sql_;
        k->params = std::move(r->params);
        k->stamp = r->stamp;
        for (int i = 0; i < dataFieldCount_; ++i) k->types.push_back(fields_[size_t(i)]->dataType());
        k->sorted = r->wKolejnosci();
        if (!k->sorted.empty()) k->sortKeys = r->klucze.pola;
        k->rows = std::move(r->rows);
        k->arena = std::move(arena_);
        kept_.push_back(std::move(k));
    }
    open();
}

std::unique_ptr<DataSet::Rest> DataSet::endSteps() {
    // Stops the timer and unregisters the reader first, so that no step runs on the Rest being
    // taken.
    restTimer_->stop();
    if (conn_) conn_->forgetReader(this);
    return std::move(rest_);
}

// Completes a reading in steps at once. Anything that needs every row calls it first: counts,
// last, locate, edits, filter and sort changes.
void DataSet::readRest() {
    if (!rest_) return;
    if (rest_->whenRead) return finishWhenRead();
    std::unique_ptr<Rest> reszta = endSteps();
    try {
        // After a failed step the rows were cleared, so the statement is prepared again and read
        // from its start.
        if (reszta->failed) {
            reszta->st = conn_->prepare(sql_);
            bindParams(reszta->st);
        }
        if (!reszta->koniec) readRows(reszta->st, reszta->rows);
        reszta->uporzadkuj();
    } catch (...) {
        // No rows rather than the first ones alone.
        for (Row* r : reszta->rows) destroyRow(r);
        clearRows();
        bof_ = eof_ = true;
        notifyDataSet();
        throw;
    }
    keptOrder_ = reszta->wKolejnosci();
    takeRest(std::move(reszta->rows));
}

// The first rows give way to all of them; the current record stays by its key (or its place).
void DataSet::takeRest(std::vector<Row*> rows) {
    for (int i = 0; i < dataFieldCount_; ++i)
        if (fields_[i]->dataType() == FieldType::Unknown) fields_[i]->type_ = FieldType::String;
    const int miejsce = cur_;
    const int klucz = keyFieldIndex();
    const QVariant biezacy = miejsce >= 0 && klucz >= 0 ? keyOf(view_[miejsce]) : QVariant();
    zapomnijOdczyty();
    for (Row* r : rows_) destroyRow(r);
    rows_ = std::move(rows);
    ++contentVersion_;
    rebuildView(nullptr);
    if (miejsce >= 0 && !view_.empty()) {
        cur_ = std::min(miejsce, static_cast<int>(view_.size()) - 1);
        if (!Pusta(biezacy))
            for (size_t i = 0; i < view_.size(); ++i)
                if (takieSame(view_[i]->v.wartosc(klucz), biezacy)) {
                    cur_ = static_cast<int>(i);
                    break;
                }
    }
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notifyDataSet();
    if (!Pusta(biezacy) && cur_ >= 0 && !takieSame(keyOf(view_[cur_]), biezacy) && afterScroll)
        afterScroll(*this);
}

void DataSet::dropRest() {
    // The rows read so far are destroyed. The arena is reset only for openWhenRead: after fetch,
    // the same arena also holds rows_.
    if (!rest_) return;
    const std::unique_ptr<Rest> reszta = endSteps();
    for (Row* r : reszta->rows) destroyRow(r);
    if (reszta->whenRead) arena_.reset();
}

// --- Readings kept while closed ----------------------------------------------------------

void DataSet::setKeptReadings(int n) {
    // Negative counts act as 0. The oldest readings, at the front, are dropped first.
    keptReadings_ = std::max(n, 0);
    while (static_cast<int>(kept_.size()) > keptReadings_) {
        dropKeptReading(*kept_.front());
        kept_.erase(kept_.begin());
    }
}

// In the order of parameterNames, so two lists can be compared position by position.
QVariantList DataSet::boundValues() const {
    QVariantList w;
    for (const QString& p : parameterNames()) w << parameter(p);
    return w;
}

void DataSet::dropKeptReading(KeptReading& k) {
    // These rows are not in rows_, so their destructors run directly. Their memory goes when the
    // arena is reset.
    for (Row* r : k.rows) r->~Row();
    k.rows.clear();
    k.sorted.clear();
    k.arena.reset();
}

// The rows go aside whole and as read: a reading still in steps, or holding changes not yet
// written, is let go.
void DataSet::keepReading() {
    // Keeps nothing for a reading still in steps, for a record being edited, for other lock modes,
    // or for rows not from a single stamped reading (opening 0, as after appendRows or keepRows).
    if (keptReadings_ <= 0 || rest_ || state_ != DataSetState::Browse || !arena_ ||
        lockType != LockType::Optimistic || readStamp_.opening == 0)
        return;
    for (const Row* r : rows_)
        if (r->status != UpdateStatus::Unmodified || r->orig) return;
    auto k = std::make_unique<KeptReading>();
    k->sql = sql_;
    k->params = readParams_;
    k->stamp = readStamp_;
    for (int i = 0; i < dataFieldCount_; ++i) k->types.push_back(fields_[size_t(i)]->dataType());
    // The view's order is kept only without a filter. Then, since no row is deleted, the view
    // holds every row.
    if (!filtered_ || (!filtr_ && !onFilterRecord)) {
        k->sortKeys = sortKeys_;
        k->sorted = view_;
    }
    // Readouts point at rows that are about to leave this dataset.
    zapomnijOdczyty();
    k->rows = std::move(rows_);
    rows_.clear();
    k->arena = std::move(arena_);
    view_.clear();
    cur_ = -1;
    kept_.push_back(std::move(k));
    setKeptReadings(keptReadings_);
}

bool DataSet::takeKeptReading() {
    // A reading older than a write stays stale: it goes.
    for (auto it = kept_.begin(); it != kept_.end();) {
        // A stamp differing from readStamp_ means something was written since, so that reading is
        // stale.
        if ((*it)->stamp == readStamp_) {
            ++it;
            continue;
        }
        dropKeptReading(**it);
        it = kept_.erase(it);
    }
    const auto samo = [this](const KeptReading& k) {
        // Parameters must agree in both value and nullness, since takieSame alone may treat null
        // and an empty value alike.
        if (k.sql != sql_ || k.params.size() != readParams_.size() ||
            static_cast<int>(k.types.size()) != dataFieldCount_)
            return false;
        for (qsizetype i = 0; i < k.params.size(); ++i)
            if (!takieSame(k.params[i], readParams_[i]) || k.params[i].isNull() != readParams_[i].isNull())
                return false;
        return true;
    };
    const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const auto& k) { return samo(*k); });
    if (it == kept_.end()) return false;
    KeptReading& k = **it;
    for (int i = 0; i < dataFieldCount_; ++i)
        if (fields_[size_t(i)]->dataType() == FieldType::Unknown) fields_[size_t(i)]->type_ = k.types[size_t(i)];
    if (hasCalc_)
        for (Row* r : k.rows) r->calcOk = false;
    rows_ = std::move(k.rows);
    arena_ = std::move(k.arena);
    const bool tenPorzadek =
        k.sortKeys.size() == sortKeys_.size() &&
        std::equal(k.sortKeys.begin(), k.sortKeys.end(), sortKeys_.begin(),
                   [](const SortKey& a, const SortKey& b) { return a.field == b.field && a.desc == b.desc; });
    // The kept order is reused only under identical sort keys; otherwise rebuildView sorts afresh.
    keptOrder_ = tenPorzadek ? std::move(k.sorted) : std::vector<Row*>{};
    kept_.erase(it);
    return true;
}

// Counts the rows in the view without waiting for a reading in steps to finish.
int DataSet::recordCountSoFar() const {
    return active() ? static_cast<int>(view_.size()) : 0;
}

// Appends the statement's rows to `into` and returns true once the statement is exhausted. With a
// budget, it returns false when time runs out, checking the clock every 64th row. Each row is
// sized to every field, so calculated slots follow the data slots. A field of Unknown type takes
// the SQLite storage class of its first non-null value.
bool DataSet::readRows(Statement& st, std::vector<Row*>& into, qint64 budgetNs) {
    sqlite3_stmt* s = st.get();
    const int n = dataFieldCount_;
    const int razem = fieldCount();
    std::vector<bool> nieznany(n);
    bool sprawdzTypy = false;
    for (int i = 0; i < n; ++i) {
        nieznany[i] = fields_[i]->dataType() == FieldType::Unknown;
        sprawdzTypy |= nieznany[i];
    }
    QElapsedTimer czas;
    if (budgetNs) czas.start();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (quint32 licznik = 1;; ++licznik) {
        // The clock is checked before the step, so the row just counted is not read and its
        // statement stays positioned for the next call.
        if (budgetNs && licznik % 64 == 0 && czas.nsecsElapsed() >= budgetNs) return false;
        if (!st.step()) return true;
        Row* r = newRow();
        r->v.resize(razem);
        for (int i = 0; i < n; ++i) r->v.zKolumny(i, s, i, utf8);
        // Stays on only while some untyped column has shown nothing but NULL.
        if (sprawdzTypy) {
            sprawdzTypy = false;
            for (int i = 0; i < n; ++i) {
                if (!nieznany[i]) continue;
                FieldType t = FieldType::Unknown;
                switch (sqlite3_column_type(s, i)) {
                    case SQLITE_INTEGER:
                        t = FieldType::Integer;
                        break;
                    case SQLITE_FLOAT:
                        t = FieldType::Float;
                        break;
                    case SQLITE_TEXT:
                        t = FieldType::String;
                        break;
                    case SQLITE_BLOB:
                        t = FieldType::Blob;
                        break;
                    default:
                        sprawdzTypy = true;
                        continue;
                }
                fields_[i]->type_ = t;
                nieznany[i] = false;
            }
        }
        into.push_back(r);
    }
}

DataSet::Row* DataSet::newRow() {
    // An arena is made on demand, for example for an insert into a dataset that read no rows.
    if (!arena_) arena_ = newArena();
    void* p = arena_->allocate(sizeof(Row), alignof(Row));
    Row* r = new (p) Row(arena_.get());
    r->id = nowyIdWiersza();
    return r;
}

void DataSet::destroyRow(Row* r) {
    // Readouts may point at the row. Its destructor frees placed variants and any original copy,
    // while its memory stays in the arena.
    zapomnijOdczyty();
    r->~Row();
}

void DataSet::clearRows() {
    // The steps go first: their rows live in the same arena as rows_.
    dropRest();
    batchCopy_.reset();
    zapomnijOdczyty();
    ++version_;
    ++contentVersion_;
    view_.clear();
    cur_ = -1;
    editRow_ = nullptr;
    editBuf_.clear();
    for (Row* r : rows_) destroyRow(r);
    rows_.clear();
    arena_.reset();
}

// While openWhenRead is still reading, the opening waits for it: finishWhenRead completes the rows
// and calls open again.
void DataSet::open() {
    if (active()) return;
    if (rest_ && rest_->whenRead) return finishWhenRead();
    doBeforeOpen();
    fetch(true);
    // The filter is built after fetch because it resolves field names against the new fields.
    if (filtered_ && !filterText_.isEmpty()) filtr_ = std::make_unique<Filtr>(filterText_, *this);
    rebuildView(nullptr);
    bof_ = true;
    eof_ = view_.empty();
    state_ = DataSetState::Browse;
    if (afterOpen) afterOpen(*this);
    Q_EMIT stateChanged();
    notifyDataSet();
    if (!view_.empty() && afterScroll) afterScroll(*this);
}

void DataSet::close() {
    if (!active()) {
        dropRest();  // a reading begun by openWhenRead goes with its opening
        return;
    }
    if (beforeClose) beforeClose(*this);
    modified_ = false;
    // Runs before clearRows, so a kept reading moves the rows out rather than having them
    // destroyed.
    keepReading();
    clearRows();
    filtr_.reset();
    state_ = DataSetState::Inactive;
    bof_ = eof_ = true;
    ++version_;
    ++contentVersion_;
    if (afterClose) afterClose(*this);
    Q_EMIT stateChanged();
    notifyDataSet();
}

void DataSet::requery() {
    if (!active()) {
        open();
        return;
    }
    // A pending edit is posted or cancelled before the rows are replaced.
    checkBrowseMode();
    fetch();
    if (filtered_ && !filterText_.isEmpty()) filtr_ = std::make_unique<Filtr>(filterText_, *this);
    rebuildView(nullptr);
    notifyDataSet();
    first();
}

// Adds the rows of the same query under other parameter values. If reading fails, only the rows it
// added are removed. The query must still give the same number of columns.
void DataSet::appendRows(const Params& values) {
    checkActive();
    checkBrowseMode();
    readRest();
    if (master_) refreshMasterParams();
    Statement st = conn_->prepare(sql_);
    if (sqlite3_column_count(st.get()) != dataFieldCount_)
        throw Wyjatek(QStringLiteral("%1: zapytanie zmieniło kolumny.").arg(objectName()));
    bindParams(st, &values);
    const size_t bylo = rows_.size();
    try {
        readRows(st, rows_);
    } catch (...) {
        for (size_t i = bylo; i < rows_.size(); ++i) destroyRow(rows_[i]);
        rows_.resize(bylo);
        throw;
    }
    readStamp_ = {};  // rows of other values than one reading's: not kept on close
    ++version_;
    ++contentVersion_;
    rebuildView(nullptr);
    notifyDataSet();
    first();
}

// Asks whether the query, under these parameter values, gives any row, without opening the
// dataset.
bool DataSet::anyRow(const Params& values) {
    if (!conn_ || !conn_->isOpen())
        throw Wyjatek(QStringLiteral("%1: brak połączenia z bazą danych.").arg(objectName()));
    Statement st = conn_->prepare(QStringLiteral("SELECT EXISTS (%1)").arg(sql_));
    bindParams(st, &values);
    return st.step() && sqlite3_column_int(st.get(), 0) != 0;
}

// Keeps the rows whose value of the field, as read (the original copy when a change is cached),
// equals any of the values. An empty list drops every row.
void DataSet::keepRows(const QString& field, const QVariantList& values) {
    checkActive();
    checkBrowseMode();
    readRest();
    const int f = fieldByName(field).index();
    std::vector<Row*> zostaja;
    zostaja.reserve(rows_.size());
    for (Row* r : rows_) {
        const QVariant v = r->orig ? (*r->orig)[f] : r->v.wartosc(f);
        const bool jest =
            std::any_of(values.begin(), values.end(), [&](const QVariant& w) { return takieSame(v, w); });
        if (jest)
            zostaja.push_back(r);
        else
            destroyRow(r);
    }
    rows_ = std::move(zostaja);
    readStamp_ = {};  // rows of other values than one reading's: not kept on close
    ++version_;
    ++contentVersion_;
    rebuildView(nullptr);
    notifyDataSet();
    first();
}

void DataSet::afterRollback() {
    if (!active()) return;
    if (editing()) cancel();
    // Rows get new ids after fetch, so the record is found again by the bookmark's key. When
    // several rows match, the last one wins, and when none does, cur_ stays where rebuildView left
    // it.
    const Bookmark b = bookmark();
    fetch();
    if (filtered_ && !filterText_.isEmpty()) filtr_ = std::make_unique<Filtr>(filterText_, *this);
    rebuildView(nullptr);
    if (bookmarkValid(b)) {
        for (size_t i = 0; i < view_.size(); ++i)
            if (takieSame(keyOf(view_[i]), b.key)) cur_ = static_cast<int>(i);
    }
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notifyDataSet();
}

// --- View ---------------------------------------------------------------------------------

bool DataSet::rowVisible(Row* r) {
    if (!filtered_) return true;
    if (filtr_) {
        if (filtr_->czytaPolaWyliczane()) ensureCalc(r);
        // Only the fields the filter reads are read out of the row.
        filtrBuf_.resize(r->v.size());
        for (int i : filtr_->pola()) filtrBuf_[i] = r->v.wartosc(i);
        if (!filtr_->pasuje(filtrBuf_.data())) return false;
    }
    if (onFilterRecord) {
        ensureCalc(r);
        NaWierszu na(*this, r);
        return onFilterRecord(*this);
    }
    return true;
}

void DataSet::rebuildView(Row* keep) {
    // Rows taken back from a kept reading come in the view's order already.
    if (std::vector<Row*> porzadek = std::move(keptOrder_); !porzadek.empty() &&
                                                             (!filtered_ || (!filtr_ && !onFilterRecord))) {
        keptOrder_.clear();
        view_ = std::move(porzadek);
        cur_ = 0;
        if (keep)
            for (size_t i = 0; i < view_.size(); ++i)
                if (view_[i] == keep) cur_ = static_cast<int>(i);
        viewVersion_ = ++version_;
        return;
    }
    keptOrder_.clear();
    view_.clear();
    view_.reserve(rows_.size());
    for (Row* r : rows_)
        if (r->status != UpdateStatus::Deleted && rowVisible(r)) view_.push_back(r);
    // When any sort field is calculated, every visible row is calculated first.
    if (!sortKeys_.empty()) {
        bool wyliczane = false;
        for (const auto& k : sortKeys_) wyliczane |= k.field >= dataFieldCount_;
        if (wyliczane)
            for (Row* r : view_) ensureCalc(r);
        InSteps::Klucze klucze = InSteps::dla(*this, sortKeys_);
        InSteps::dopisz(klucze, view_, 0);
        const std::vector<quint32> kolejnosc = InSteps::porzadek(klucze);
        std::vector<Row*> posortowane(view_.size());
        for (size_t i = 0; i < view_.size(); ++i) posortowane[i] = view_[kolejnosc[i]];
        view_ = std::move(posortowane);
    }
    // cur_ goes to `keep` if it is still visible, otherwise to the first row.
    cur_ = view_.empty() ? -1 : 0;
    if (keep)
        for (size_t i = 0; i < view_.size(); ++i)
            if (view_[i] == keep) cur_ = static_cast<int>(i);
    viewVersion_ = ++version_;
}

void DataSet::applyFilterAndSort() {
    Row* biezacy = cur_ >= 0 && cur_ < static_cast<int>(view_.size()) ? view_[cur_] : nullptr;
    const int poprzedni = cur_;
    rebuildView(biezacy);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notifyDataSet();
    // A scroll is reported when the position changed or another row stands at it.
    if (cur_ != poprzedni || (biezacy && (cur_ < 0 || view_[cur_] != biezacy))) {
        if (afterScroll && !view_.empty()) afterScroll(*this);
    }
}

void DataSet::setFilter(const QString& filter) {
    if (filter == filterText_) return;
    if (active() && filtered_) {
        checkBrowseMode();
        readRest();
        // The Filtr is built before filterText_ changes, so if its construction throws, the old
        // text and filter stay.
        auto nowy = filter.trimmed().isEmpty() ? nullptr : std::make_unique<Filtr>(filter, *this);
        filterText_ = filter;
        filtr_ = std::move(nowy);
        applyFilterAndSort();
    } else {
        filterText_ = filter;
    }
}

void DataSet::setFiltered(bool f) {
    if (f == filtered_) return;
    if (!active()) {
        filtered_ = f;
        return;
    }
    checkBrowseMode();
    readRest();
    filtered_ = f;
    filtr_ = f && !filterText_.trimmed().isEmpty() ? std::make_unique<Filtr>(filterText_, *this)
                                                   : nullptr;
    applyFilterAndSort();
}

// Parses a comma-separated list such as "Nazwa DESC, [Data] ASC". A trailing " DESC" or " ASC"
// needs its space, and square brackets around a name are removed. An unknown field throws.
std::vector<DataSet::SortKey> DataSet::kluczeSortowania(const QString& sort) const {
    std::vector<SortKey> klucze;
    for (QString czesc : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        czesc = czesc.trimmed();
        bool desc = false;
        if (czesc.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            desc = true;
            czesc.chop(5);
        } else if (czesc.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            czesc.chop(4);
        }
        czesc = czesc.trimmed();
        if (czesc.startsWith(QLatin1Char('[')) && czesc.endsWith(QLatin1Char(']'))) czesc = czesc.mid(1, czesc.size() - 2);
        const int i = fieldIndex(czesc);
        if (i < 0) throw Wyjatek(QStringLiteral("%1: nie można sortować według nieznanego pola \"%2\".").arg(objectName(), czesc));
        klucze.push_back({i, desc});
    }
    return klucze;
}

void DataSet::setSort(const QString& sort) {
    if (!active()) {
        sortText_ = sort;  // applied when the dataset opens
        return;
    }
    auto klucze = kluczeSortowania(sort);
    const bool takiSam = klucze.size() == sortKeys_.size() &&
                         std::equal(klucze.begin(), klucze.end(), sortKeys_.begin(), [](const SortKey& a, const SortKey& b) {
                             return a.field == b.field && a.desc == b.desc;
                         });
    sortText_ = sort;
    // Rows still arriving are already being sorted by these keys.
    if (takiSam && rest_) return;  // the rows still coming are sorted as they come
    // A view built by these keys with no row changed since, and no filter to apply again, is
    // in that order already.
    if (takiSam && viewVersion_ == version_ && (!filtered_ || (!filtr_ && !onFilterRecord))) return;
    checkBrowseMode();
    readRest();
    sortKeys_ = std::move(klucze);
    applyFilterAndSort();
}

// --- Calculated and lookup fields ----------------------------------------------------------

void DataSet::computeLookups(QVariant* buf) const {
    for (const auto& f : fields_) {
        if (f->fieldKind() != FieldKind::Lookup) continue;
        QVariant wynik;
        DataSet* l = f->lookupDataSet;
        if (l && l->active()) {
            QVariantList klucze;
            for (const QString& k : f->keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const int i = fieldIndex(k.trimmed());
                klucze << (i >= 0 ? buf[i] : QVariant());
            }
            bool wszystkie = !klucze.isEmpty();
            for (const auto& k : klucze) wszystkie &= !Pusta(k);
            if (wszystkie)
                wynik =
                    l->lookup(f->lookupKeyFields, klucze.size() == 1 ? klucze[0] : QVariant(klucze),
                              f->lookupResultField);
        }
        buf[f->index()] = wynik;
    }
}

// Clears the calculated slots of the buffer, fills the lookups, and lets onCalcFields set the
// rest. The buffer is in scope the whole time. inCalc_ is saved and restored, so nested
// calculations, and setFieldValue writing into tempBuf_, work.
void DataSet::calcRecord(QVariant* buf, const Row* r) const {
    if (!hasCalc_) return;
    auto* self = const_cast<DataSet*>(this);
    NaWierszu na(*this, buf, r);
    const bool poprzedniCalc = inCalc_;
    inCalc_ = true;
    try {
        for (const auto& f : fields_)
            if (f->fieldKind() == FieldKind::Calculated) buf[f->index()] = QVariant();
        computeLookups(buf);
        if (onCalcFields) onCalcFields(*self);
    } catch (...) {
        inCalc_ = poprzedniCalc;
        throw;
    }
    inCalc_ = poprzedniCalc;
}

// calcOk is set before calculating, so a reentrant call for the same row, such as a lookup into
// this dataset, does not recurse. A failure clears it, so the next read tries again. Only the
// slots from dataFieldCount_ on are written back.
void DataSet::ensureCalc(Row* r) const {
    if (!hasCalc_ || r->calcOk) return;
    r->calcOk = true;
    try {
        std::vector<QVariant> buf = r->v.kopia();
        calcRecord(buf.data(), r);
        for (size_t i = static_cast<size_t>(dataFieldCount_); i < buf.size(); ++i) r->v.ustaw(i, buf[i]);
    } catch (...) {
        r->calcOk = false;  // tried again next time
        throw;
    }
}

// --- Current record -----------------------------------------------------------------------

QVariant* DataSet::activeBuffer() {
    // An explicit scope wins, then the edit buffer, then a readout of the current row, calculated
    // first.
    if (tempBuf_) return tempBuf_;
    if (editing()) return editBuf_.data();
    if (cur_ >= 0 && cur_ < static_cast<int>(view_.size())) {
        ensureCalc(view_[cur_]);
        return odczytaj(biezacy_, view_[cur_]);
    }
    return nullptr;
}

const QVariant* DataSet::activeBuffer() const {
    return const_cast<DataSet*>(this)->activeBuffer();
}

DataSet::Row* DataSet::rowBeingRead() const {
    // With a buffer in scope, no stored row is read directly.
    if (tempBuf_) return nullptr;
    Row* r = nullptr;
    if (tempRow_)
        r = const_cast<Row*>(tempRow_);
    else if (!editing() && cur_ >= 0 && cur_ < static_cast<int>(view_.size()))
        r = view_[size_t(cur_)];
    if (r) ensureCalc(r);
    return r;
}


// The field's value in the record being read: a stored row's one value without reading out the
// whole row; otherwise the buffer of the record.
QVariant Field::rawValue() const {
    // The number is worked out from the record's place, never stored.
    if (recordNumber) {
        const int n = ds_->recNoOfBuffer();
        return n > 0 ? QVariant(static_cast<qlonglong>(n)) : QVariant();
    }
    if (const DataSet::Row* r = ds_->rowBeingRead()) return WlasnaKopia(r->v.wartosc(size_t(index_)));
    const auto* buf = ds_->activeBuffer();
    if (!buf) return {};
    return WlasnaKopia(buf[index_]);
}

// A text field is copied straight out of the row. An empty or non-text slot falls through to
// rawValue. Dates, booleans, currency and floats are formatted.
QString Field::asString() const {
    if (!recordNumber && (type_ == FieldType::String || type_ == FieldType::Memo))
        if (const DataSet::Row* r = ds_->rowBeingRead()) {
            QString t;
            if (r->v.tekst(size_t(index_), t)) return t;
            if (r->v.brak(size_t(index_))) return {};
        }
    const QVariant v = rawValue();
    if (Pusta(v)) return {};
    switch (type_) {
        case FieldType::DateTime:
        case FieldType::Boolean:
        case FieldType::Currency:
        case FieldType::Float: return formatted(false);
        default: return v.toString();
    }
}

qint64 Field::asLargeInt() const {
    if (!recordNumber)
        if (const DataSet::Row* r = ds_->rowBeingRead()) {
            qint64 l = 0;
            if (r->v.calkowita(size_t(index_), l)) return l;
            if (r->v.brak(size_t(index_))) return 0;
        }
    const QVariant v = rawValue();
    if (Pusta(v)) return 0;
    // Doubles are rounded to nearest, as calkowita does for packed values.
    if (v.typeId() == QMetaType::Double) return std::llround(v.toDouble());
    return v.toLongLong();
}

double Field::asFloat() const {
    if (!recordNumber)
        if (const DataSet::Row* r = ds_->rowBeingRead()) {
            double d = 0;
            if (r->v.liczba(size_t(index_), d)) return d;
            if (r->v.brak(size_t(index_))) return 0.0;
        }
    const QVariant v = rawValue();
    return Pusta(v) ? 0.0 : v.toDouble();
}

QVariant DataSet::oldValueOf(int f) const {
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return {};
    const Row* r = view_[cur_];
    // With a cached change, the value as read from the database. Otherwise, the stored value.
    if (r->orig) return WlasnaKopia((*r->orig)[f]);
    return WlasnaKopia(r->v.wartosc(f));
}

void DataSet::checkCanModify() const {
    if (!canModify())
        throw Wyjatek(QStringLiteral("Zbiór danych %1 jest tylko do odczytu.").arg(objectName()));
}

// While calculating with a buffer in scope, only calculated fields may be set, and they are
// written into that buffer. Otherwise an edit must be open, and the field must be writable and
// from the write table. A validator that throws gets the old value back. The record is then
// calculated again and controls are told about the field and each calculated value that changed.
void DataSet::setFieldValue(Field& f, const QVariant& stored) {
    if (inCalc_ && tempBuf_) {
        if (!f.calculated())
            throw Wyjatek(QStringLiteral("Pole \"%1\" nie może być zmieniane podczas wyliczania.")
                              .arg(f.label()));
        tempBuf_[f.index()] = stored;
        return;
    }
    if (!editing())
        throw Wyjatek(QStringLiteral("Zbiór danych %1 nie jest w trybie edycji ani dopisywania.")
                          .arg(objectName()));
    if (f.readOnly || f.calculated())
        throw Wyjatek(QStringLiteral("Pole \"%1\" nie może być zmieniane.").arg(f.label()));
    const QString obca = joinedTableOf(f);
    if (!obca.isEmpty())
        throw Wyjatek(QStringLiteral("Pole \"%1\" pochodzi z tabeli %2 i nie może być tu zmieniane.")
                          .arg(f.label(), obca));
    QVariant& miejsce = editBuf_[f.index()];
    QVariant stara = miejsce;
    miejsce = stored;
    if (f.onValidate) {
        try {
            f.onValidate(f);
        } catch (...) {
            editBuf_[f.index()] = stara;
            throw;
        }
    }
    modified_ = true;
    // The calculated and looked-up values follow the change; controls showing them are told.
    const std::vector<QVariant> wyliczonePrzed(editBuf_.begin() + dataFieldCount_, editBuf_.end());
    calcRecord(editBuf_.data());
    if (f.onChange) f.onChange(f);
    notifyRecord(&f);
    if (!editing()) return;  // the change posted or dropped the record: it was told as a whole
    for (size_t i = 0; i < wyliczonePrzed.size(); ++i) {
        const size_t k = i + static_cast<size_t>(dataFieldCount_);
        // The guard covers fields_ having changed size from within an onChange callback.
        if (k >= editBuf_.size() || k >= fields_.size()) break;
        if (editBuf_[k] != wyliczonePrzed[i]) notifyRecord(fields_[k].get());
    }
}

// Reports the field's table when a named write table resolves to a different base table, meaning
// the field comes from a joined table. Otherwise the result is empty.
QString DataSet::joinedTableOf(const Field& f) {
    if (f.calculated() || f.index() >= dataFieldCount_ || f.originTable.isEmpty() || !conn_ ||
        !conn_->isOpen())
        return {};
    // Without a named table a post writes only a query of one table, so nothing is joined.
    const QString t = intendedUniqueTable();
    if (t.isEmpty()) return {};
    const QString baza = conn_->baseTableOf(t);
    if (baza.isEmpty() || f.originTable.compare(baza, Qt::CaseInsensitive) == 0) return {};
    return f.originTable;
}

bool DataSet::fieldReadOnly(const Field& f) {
    return f.readOnly || f.calculated() || !joinedTableOf(f).isEmpty();
}

// --- Navigation ---------------------------------------------------------------------------

int DataSet::recordCount() const {
    // A full count needs every row, so a reading in steps is completed first.
    const_cast<DataSet*>(this)->readRest();
    return active() ? static_cast<int>(view_.size()) : 0;
}

int DataSet::recNo() const {
    return cur_ < 0 ? 0 : cur_ + 1;
}

void DataSet::moveTo(int index, bool withEvents) {
    if (withEvents && beforeScroll) beforeScroll(*this);
    // Clamped into the view: -1 when empty, otherwise 0 through size − 1.
    cur_ = view_.empty() ? -1 : std::clamp(index, 0, static_cast<int>(view_.size()) - 1);
    notifyScroll();
    if (withEvents && afterScroll) afterScroll(*this);
}

void DataSet::setRecNo(int n) {
    checkActive();
    checkBrowseMode();
    // Numbers within the rows already read need no full reading. A number out of range is ignored.
    if (n > static_cast<int>(view_.size())) readRest();
    if (n < 1 || n > static_cast<int>(view_.size())) return;
    bof_ = eof_ = false;
    moveTo(n - 1, true);
}

void DataSet::first() {
    checkActive();
    checkBrowseMode();
    bof_ = true;
    eof_ = view_.empty();
    moveTo(0, true);
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    readRest();
    eof_ = true;
    bof_ = view_.empty();
    moveTo(static_cast<int>(view_.size()) - 1, true);
}

// Returns how far the cursor actually moved. With 10 rows, cur_ = 8 and distance 5, the target 13
// becomes 9, eof is set, and 1 is returned. Moving before the first row sets bof.
int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
    if (distance > 0 && cur_ + distance >= static_cast<int>(view_.size())) readRest();
    if (beforeScroll) beforeScroll(*this);
    bof_ = eof_ = false;
    const int n = static_cast<int>(view_.size());
    int cel = cur_ + distance;
    if (cel >= n) {
        cel = n - 1;
        eof_ = true;
    }
    if (cel < 0) {
        cel = 0;
        bof_ = true;
    }
    if (n == 0) bof_ = eof_ = true;
    const int przesuniecie = cel - cur_;
    cur_ = n == 0 ? -1 : cel;
    notifyScroll();
    if (afterScroll) afterScroll(*this);
    return przesuniecie;
}

void DataSet::next() {
    if (!eof_) moveBy(1);
}

void DataSet::prior() {
    if (!bof_) moveBy(-1);
}

int DataSet::keyFieldIndex() {
    // -2 means not looked for yet; -1 means there is no key field.
    if (keyIdx_ == -2) keyIdx_ = findKeyField();
    return keyIdx_;
}

// Looks for the write table's primary key among the data fields, matching origin table and column.
// Failing that, including when writeTable or keyColumn throws, it takes a field named ID.
int DataSet::findKeyField() {
    QString klucz;
    QString tabela;
    try {
        tabela = writeTable();
        klucz = keyColumn();
    } catch (const Wyjatek&) {
    }
    if (!klucz.isEmpty())
        for (int i = 0; i < dataFieldCount_; ++i)
            if (fields_[i]->originTable.compare(tabela, Qt::CaseInsensitive) == 0 &&
                fields_[i]->originColumn.compare(klucz, Qt::CaseInsensitive) == 0)
                return i;
    return fieldIndex(QStringLiteral("ID"));
}

QVariant DataSet::keyOf(const Row* r) const {
    const int i = const_cast<DataSet*>(this)->keyFieldIndex();
    return i >= 0 ? WlasnaKopia(r->v.wartosc(i)) : QVariant();
}

Bookmark DataSet::bookmark() const {
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return {};
    // The row id finds the record within this reading, and the key finds it again after a new
    // reading.
    return {view_[cur_]->id, keyOf(view_[cur_])};
}

bool DataSet::bookmarkValid(const Bookmark& b) const {
    if (b.isNull() || !active()) return false;
    const_cast<DataSet*>(this)->readRest();
    for (const Row* r : view_)
        if (r->id == b.rowId) return true;
    // An empty key would match every row with an empty key, so the id alone decides then.
    if (Pusta(b.key)) return false;
    for (const Row* r : view_)
        if (takieSame(keyOf(r), b.key)) return true;
    return false;
}

void DataSet::gotoBookmark(const Bookmark& b) {
    checkActive();
    checkBrowseMode();
    readRest();
    int cel = -1;
    for (size_t i = 0; i < view_.size() && cel < 0; ++i)
        if (view_[i]->id == b.rowId) cel = static_cast<int>(i);
    if (cel < 0 && !Pusta(b.key))
        for (size_t i = 0; i < view_.size() && cel < 0; ++i)
            if (takieSame(keyOf(view_[i]), b.key)) cel = static_cast<int>(i);
    if (cel < 0) throw Wyjatek(QStringLiteral("Nie znaleziono rekordu."));
    bof_ = eof_ = false;
    moveTo(cel, true);
}

// Compares the requested fields in order. An empty value matches only an empty one. Text fields
// compare as text, whole or by prefix, with or without case. Dates take a QDate or QDateTime as a
// serial day value. Other fields compare the value converted by toStored.
bool DataSet::rowMatches(const Row* r, const std::vector<int>& idx, const QVariantList& vals,
                         LocateOptions o) {
    for (size_t k = 0; k < idx.size(); ++k) {
        const int fi = idx[k];
        const QVariant v = r->v.wartosc(fi);
        const QVariant szukana = k < static_cast<size_t>(vals.size()) ? vals[k] : QVariant();
        if (Pusta(szukana) || Pusta(v)) {
            if (Pusta(szukana) != Pusta(v)) return false;
            continue;
        }
        const FieldType t = fields_[fi]->dataType();
        if (t == FieldType::String || t == FieldType::Memo) {
            const QString* s = JakoTekst(v);
            const QString tekst = s ? *s : v.toString();
            const QString wzor = szukana.toString();
            if (o.partialKey) {
                if (tekst.size() < wzor.size()) return false;
                const QStringView poczatek = QStringView(tekst).left(wzor.size());
                if (o.caseInsensitive ? !RowneBezWielkosci(poczatek, wzor) : poczatek != wzor)
                    return false;
            } else if (o.caseInsensitive ? !RowneBezWielkosci(tekst, wzor) : tekst != wzor) {
                return false;
            }
        } else if (t == FieldType::DateTime) {
            QVariant s = szukana;
            if (s.typeId() == QMetaType::QDate)
                s = DoSerialu(s.toDate());
            else if (s.typeId() == QMetaType::QDateTime)
                s = DoSerialu(s.toDateTime());
            if (!takieSame(v, fields_[fi]->toStored(s))) return false;
        } else {
            if (!takieSame(v, fields_[fi]->toStored(szukana))) return false;
        }
    }
    return true;
}

// Moves to the first matching row in view order. Calculated key fields are calculated row by row
// as the search goes.
bool DataSet::locate(const QString& keyFields, const QVariant& values, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    readRest();
    const auto idx = fieldList(keyFields);
    const QVariantList vals =
        values.typeId() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
    bool wyliczane = false;
    for (int i : idx) wyliczane |= i >= dataFieldCount_;
    for (size_t i = 0; i < view_.size(); ++i) {
        if (wyliczane) ensureCalc(view_[i]);
        if (rowMatches(view_[i], idx, vals, options)) {
            bof_ = eof_ = false;
            moveTo(static_cast<int>(i), true);
            return true;
        }
    }
    return false;
}

QVariant DataSet::lookup(const QString& keyFields, const QVariant& values,
                         const QString& resultField) {
    if (!active()) return {};
    readRest();
    const auto idx = fieldList(keyFields);
    const int wynik = fieldIndex(resultField);
    if (wynik < 0)
        throw Wyjatek(
            QStringLiteral("%1: nie znaleziono pola \"%2\".").arg(objectName(), resultField));
    const QVariantList vals =
        values.typeId() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
    // A single data key uses a hash. It is filled in reverse view order, so the first matching row
    // overwrites later ones and wins, just like the linear search. It is rebuilt when version_ or
    // the key field names change.
    if (idx.size() == 1 && idx[0] < dataFieldCount_) {
        // One key: a hash of the rows, built again when the rows change.
        if (lookupCache_.version != version_ ||
            lookupCache_.keys.compare(keyFields, Qt::CaseInsensitive) != 0) {
            lookupCache_.map.clear();
            lookupCache_.map.reserve(static_cast<qsizetype>(view_.size()));
            for (auto it = view_.rbegin(); it != view_.rend(); ++it)
                lookupCache_.map.insert(kluczWyszukiwania((*it)->v.wartosc(idx[0]), fields_[idx[0]]->dataType()), *it);
            lookupCache_.version = version_;
            lookupCache_.keys = keyFields;
        }
        Row* r = lookupCache_.map.value(
            kluczWyszukiwania(fields_[idx[0]]->toStored(vals.value(0)), fields_[idx[0]]->dataType()), nullptr);
        if (!r) return {};
        ensureCalc(r);
        NaWierszu na(*this, r);
        return fields_[wynik]->value();
    }
    for (Row* r : view_) {
        ensureCalc(r);
        if (rowMatches(r, idx, vals, {})) {
            NaWierszu na(*this, r);
            return fields_[wynik]->value();
        }
    }
    return {};
}

// --- Grid access --------------------------------------------------------------------------

QVariant DataSet::rowValue(int row, int f) {
    if (row < 0 || row >= static_cast<int>(view_.size()) || f < 0 || f >= fieldCount()) return {};
    // In Insert, the new record has no number yet.
    if (fields_[f]->recordNumber)
        return row == cur_ && state_ == DataSetState::Insert
                   ? QVariant()
                   : QVariant(static_cast<qlonglong>(row + 1));
    // While editing, the current row shows the edit buffer, not the stored values.
    if (row == cur_ && editing()) return WlasnaKopia(editBuf_[f]);
    Row* r = view_[row];
    if (f >= dataFieldCount_) ensureCalc(r);
    return WlasnaKopia(r->v.wartosc(f));
}

QString DataSet::rowDisplayText(int row, int f) {
    if (row < 0 || row >= static_cast<int>(view_.size()) || f < 0 || f >= fieldCount()) return {};
    if (row == cur_) return fields_[f]->displayText();
    Row* r = view_[row];
    ensureCalc(r);
    const Field& pole = *fields_[f];
    // With no text callback, only this field's value is read, straight from the row. The Odczyt
    // guard restores the previous scope even if displayText throws.
    if (!pole.onGetText && !pole.recordNumber) {
        // The field's own value alone: read from the row, the other values left packed.
        struct Odczyt {
            const DataSet& ds;
            QVariant* buf;
            const Row* wiersz;
            ~Odczyt() {
                ds.tempBuf_ = buf;
                ds.tempRow_ = wiersz;
            }
        } odczyt{*this, tempBuf_, tempRow_};
        tempBuf_ = nullptr;
        tempRow_ = r;
        return pole.displayText();
    }
    NaWierszu na(*this, r);
    return pole.displayText();
}

QString DataSet::rowText(int row, int f) {
    if (row < 0 || row >= static_cast<int>(view_.size()) || f < 0 || f >= fieldCount()) return {};
    if (row == cur_) return fields_[f]->text();
    Row* r = view_[row];
    ensureCalc(r);
    NaWierszu na(*this, r);
    return fields_[f]->text();
}

UpdateStatus DataSet::rowStatus(int row) const {
    if (row < 0 || row >= static_cast<int>(view_.size())) return UpdateStatus::Unmodified;
    return view_[row]->status;
}

// --- Editing ------------------------------------------------------------------------------

void DataSet::setState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    Q_EMIT stateChanged();
}

void DataSet::edit() {
    checkActive();
    if (editing()) return;
    readRest();
    if (view_.empty()) {
        insert();
        return;
    }
    checkCanModify();
    if (beforeEdit) beforeEdit(*this);
    Row* r = view_[cur_];
    ensureCalc(r);
    editBuf_ = r->v.kopia();
    editRow_ = r;
    modified_ = false;
    setState(DataSetState::Edit);
    if (afterEdit) afterEdit(*this);
    notifyRecord(nullptr);
}

namespace {

// The constant defaults of a table's columns (numbers and quoted texts, TRUE and FALSE), by lower
// case column name; keys and expressions have none.
QHash<QString, QVariant> columnDefaults(Connection& c, const QString& table) {
    QHash<QString, QVariant> wynik;
    for (const auto& w : c.rows(QStringLiteral("SELECT name, dflt_value, pk FROM pragma_table_info(:t)"),
                                {{QStringLiteral("t"), table}})) {
        if (w[1].isNull() || w[2].toInt() > 0) continue;
        QString d = w[1].toString().trimmed();
        while (d.startsWith(QLatin1Char('(')) && d.endsWith(QLatin1Char(')'))) d = d.mid(1, d.size() - 2).trimmed();
        QVariant v;
        bool ok = false;
        if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')))
            v = d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (d.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            v = 1LL;
        else if (d.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            v = 0LL;
        else if (const qlonglong i = d.toLongLong(&ok); ok)
            v = i;
        else if (const double x = d.toDouble(&ok); ok)
            v = x;
        if (v.isValid()) wynik.insert(w[0].toString().toLower(), v);
    }
    return wynik;
}

}  // namespace

// Places a new Inserted row in rows_ and in the view, at the cursor or, when appending, at the
// end, and opens its edit buffer. A detail's link fields come from the master. They are set links,
// or else they are read from the SQL's "column = :param" and "column LIKE :param", with any table
// prefix stripped. Empty data fields of the write table take the table's constant defaults. The
// record is then calculated, and modified_ is cleared, so values set only by these steps do not
// make checkBrowseMode post the record.
void DataSet::beginInsert(bool append) {
    checkActive();
    checkBrowseMode();
    readRest();
    checkCanModify();
    if (beforeInsert) beforeInsert(*this);
    if (beforeScroll) beforeScroll(*this);
    Row* wsk = newRow();
    wsk->status = UpdateStatus::Inserted;
    wsk->v.resize(fieldCount());
    // The new row's calculated values are computed in its edit buffer, not from its empty slots.
    wsk->calcOk = true;
    rows_.push_back(wsk);
    const int gdzie = append || cur_ < 0 ? static_cast<int>(view_.size()) : cur_;
    view_.insert(view_.begin() + gdzie, wsk);
    cur_ = gdzie;
    bof_ = eof_ = false;
    editBuf_.assign(fieldCount(), QVariant());
    editRow_ = wsk;
    state_ = DataSetState::Insert;
    // Link fields of a detail come from the master's current record.
    if (master_ && master_->dataSet() && master_->dataSet()->active()) {
        DataSet* m = master_->dataSet();
        std::vector<std::pair<QString, QString>> linki = masterLinks_;
        if (linki.empty()) {
            static const QRegularExpression re(
                QStringLiteral("([\\w.]+)\\s*(?:=|\\bLIKE\\b)\\s*:(\\w+)"),
                QRegularExpression::CaseInsensitiveOption);
            auto it = re.globalMatch(sql_);
            while (it.hasNext()) {
                const auto mt = it.next();
                QString kol = mt.captured(1);
                // "z.IdKlienta = :Id" links detail column IdKlienta to master field Id.
                kol = kol.mid(kol.lastIndexOf(QLatin1Char('.')) + 1);
                linki.emplace_back(kol, mt.captured(2));
            }
        }
        for (const auto& [pole, poleMastera] : linki) {
            const int i = fieldIndex(pole);
            Field* mf = m->findField(poleMastera);
            if (i >= 0 && mf && !fields_[i]->calculated()) editBuf_[i] = mf->rawValue();
        }
    }
    // The new record shows the constant defaults of its table's columns, as the insert stores them.
    if (conn_ && conn_->isOpen()) {
        QString tabela;
        try {
            tabela = writeTable();
        } catch (const std::exception&) {
            // a dataset that cannot write shows no defaults
        }
        const QHash<QString, QVariant> domyslne = tabela.isEmpty() ? QHash<QString, QVariant>()
                                                                    : columnDefaults(*conn_, tabela);
        for (int i = 0; i < dataFieldCount_ && !domyslne.isEmpty(); ++i) {
            const Field& f = *fields_[i];
            if (!Pusta(editBuf_[i]) || f.calculated() || f.originTable.compare(tabela, Qt::CaseInsensitive) != 0)
                continue;
            const auto d = domyslne.constFind((f.originColumn.isEmpty() ? f.fieldName() : f.originColumn).toLower());
            if (d != domyslne.constEnd()) editBuf_[i] = *d;
        }
    }
    calcRecord(editBuf_.data());
    Q_EMIT stateChanged();
    if (onNewRecord) onNewRecord(*this);
    // Reset after onNewRecord, so its values alone leave the record unmodified and discarded if
    // nothing else changes.
    modified_ = false;
    if (afterInsert) afterInsert(*this);
    notifyDataSet();
    if (afterScroll) afterScroll(*this);
}

void DataSet::insert() {
    beginInsert(false);
}
void DataSet::append() {
    beginInsert(true);
}

void DataSet::post() {
    checkActive();
    if (!editing()) return;
    // Controls push their pending text into the buffer. A handler may end the edit, which is
    // checked again below.
    Q_EMIT updateDataRequested();
    if (!editing()) return;  // a data source's handler cancelled the edit
    for (int i = 0; i < dataFieldCount_; ++i) {
        const Field& f = *fields_[i];
        // When a unique table is named, only fields of the write table must have a value.
        if (f.required && !f.readOnly && Pusta(editBuf_[i]) &&
            (uniqueTable_.isEmpty() ||
             f.originTable.compare(writeTable(), Qt::CaseInsensitive) == 0))
            throw Wyjatek(QStringLiteral("Pole \"%1\" musi mieć wartość.").arg(f.label()));
    }
    doBeforePost();
    Row* r = editRow_;
    const bool wstawianie = state_ == DataSetState::Insert;
    // In batch mode, the first real change of a read row saves its values as read and marks it
    // Modified. An inserted row stays Inserted, and the database is not touched.
    if (lockType == LockType::BatchOptimistic) {
        if (!wstawianie && r->status == UpdateStatus::Unmodified) {
            bool zmiana = false;
            for (int i = 0; i < dataFieldCount_ && !zmiana; ++i)
                zmiana = !takieSame(editBuf_[i], r->v.wartosc(i));
            if (zmiana) {
                r->orig = std::make_unique<std::vector<QVariant>>(r->v.kopia());
                r->status = UpdateStatus::Modified;
            }
        }
        r->v = editBuf_;
    } else {
        std::vector<QVariant> wartosci = editBuf_;
        std::vector<QVariant> przed = wstawianie ? std::vector<QVariant>() : r->v.kopia();
        // Written first. If the write throws, the row keeps its old values and the edit stays
        // open.
        writeRow(wartosci.data(), wstawianie ? nullptr : przed.data());
        r->v = std::move(wartosci);
        r->status = UpdateStatus::Unmodified;
    }
    // The new values may change calculated ones, so they are worked out again on the next read.
    r->calcOk = false;
    editRow_ = nullptr;
    editBuf_.clear();
    modified_ = false;
    ++version_;
    ++contentVersion_;
    setState(DataSetState::Browse);
    if (afterPost) afterPost(*this);
    notifyRecord(nullptr);
}

void DataSet::cancel() {
    if (!editing()) return;
    if (beforeCancel) beforeCancel(*this);
    // A new record given up leaves it for a stored one: a scroll, as the toolkit reports it.
    const bool wstawianie = state_ == DataSetState::Insert;
    if (wstawianie && beforeScroll) beforeScroll(*this);
    if (wstawianie) {
        Row* r = editRow_;
        auto it = std::find(view_.begin(), view_.end(), r);
        if (it != view_.end()) view_.erase(it);
        rows_.erase(std::remove(rows_.begin(), rows_.end(), r), rows_.end());
        destroyRow(r);
        // The cursor stays on the same place, or on the last row when the dropped record was last.
        if (cur_ >= static_cast<int>(view_.size())) cur_ = static_cast<int>(view_.size()) - 1;
        eof_ = view_.empty();
    }
    editRow_ = nullptr;
    editBuf_.clear();
    modified_ = false;
    setState(DataSetState::Browse);
    if (afterCancel) afterCancel(*this);
    notifyDataSet();
    if (wstawianie && afterScroll) afterScroll(*this);
}

// Leaves edit state before an operation that needs browsing: a modified record is posted,
// otherwise it is dropped.
void DataSet::checkBrowseMode() {
    if (!editing()) return;
    Q_EMIT updateDataRequested();
    if (modified_)
        post();
    else
        cancel();
}

void DataSet::deleteRecord() {
    checkActive();
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    readRest();
    if (view_.empty()) throw Wyjatek(QStringLiteral("Brak rekordu do usunięcia."));
    checkCanModify();
    // An open edit is abandoned without being posted, since its record is being deleted.
    if (state_ == DataSetState::Edit) {
        editRow_ = nullptr;
        editBuf_.clear();
        modified_ = false;
        setState(DataSetState::Browse);
    }
    doBeforeDelete();
    if (beforeScroll) beforeScroll(*this);
    Row* r = view_[cur_];
    bool usun = true;
    // In batch mode, a read row is only marked Deleted, keeping its original values for the batch.
    // A row inserted in the same batch simply goes.
    if (lockType == LockType::BatchOptimistic) {
        if (r->status != UpdateStatus::Inserted) {
            if (!r->orig) r->orig = std::make_unique<std::vector<QVariant>>(r->v.kopia());
            r->status = UpdateStatus::Deleted;
            usun = false;
        }
    } else if (onWriteDelete) {
        // The rows the event removes go with this one or stay with it.
        conn_->executeScript(QStringLiteral("SAVEPOINT rpr_usun"));
        try {
            deleteRow(r);
            conn_->executeScript(QStringLiteral("RELEASE rpr_usun"));
        } catch (...) {
            try {
                conn_->executeScript(QStringLiteral("ROLLBACK TO rpr_usun; RELEASE rpr_usun"));
            } catch (...) {
            }
            throw;
        }
    } else {
        deleteRow(r);
    }
    view_.erase(view_.begin() + cur_);
    if (usun) {
        rows_.erase(std::remove(rows_.begin(), rows_.end(), r), rows_.end());
        destroyRow(r);
    }
    // The cursor stays at the same place, or moves to the new last row.
    if (cur_ >= static_cast<int>(view_.size())) cur_ = static_cast<int>(view_.size()) - 1;
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    ++version_;
    ++contentVersion_;
    if (afterDelete) afterDelete(*this);
    notifyDataSet();
    if (afterScroll) afterScroll(*this);
}

// --- Writing back -------------------------------------------------------------------------

void DataSet::setUniqueTable(const QString& t) {
    // The write table, key column and key field index are looked up again on next use.
    if (t == uniqueTable_) return;
    uniqueTable_ = t;
    writeTable_.clear();
    keyColumn_.clear();
    keyIdx_ = -2;
}

void DataSet::setUpdateCriteria(UpdateCriteria c) {
    criteria_ = c;
}

// Cached once found. A named unique table must resolve to a base table. Otherwise every data field
// with an origin must come from one table: several tables throw, and none throws.
QString DataSet::writeTable() {
    if (!writeTable_.isEmpty()) return writeTable_;
    if (!conn_)
        throw Wyjatek(QStringLiteral("%1: brak połączenia z bazą danych.").arg(objectName()));
    if (!uniqueTable_.isEmpty()) {
        writeTable_ = conn_->baseTableOf(uniqueTable_);
        if (writeTable_.isEmpty())
            throw Wyjatek(QStringLiteral("%1: w bazie danych nie ma tabeli \"%2\".")
                              .arg(objectName(), uniqueTable_));
        return writeTable_;
    }
    QString jedna;
    for (int i = 0; i < dataFieldCount_; ++i) {
        const QString& t = fields_[i]->originTable;
        if (t.isEmpty()) continue;
        if (jedna.isEmpty())
            jedna = t;
        else if (jedna.compare(t, Qt::CaseInsensitive) != 0)
            throw Wyjatek(
                QStringLiteral("%1: zapytanie łączy kilka tabel, a nie wskazano tabeli do zapisu.")
                    .arg(objectName()));
    }
    if (jedna.isEmpty())
        throw Wyjatek(QStringLiteral("%1: nie można ustalić tabeli do zapisu.").arg(objectName()));
    writeTable_ = jedna;
    return writeTable_;
}

QString DataSet::keyColumn() {
    if (!keyColumn_.isEmpty()) return keyColumn_;
    // Cached once found; it may be empty when the table has no single key.
    keyColumn_ = conn_->primaryKeyOf(writeTable());
    return keyColumn_;
}

// The first field of each column of that table. A second field showing the same column is not
// written twice.
std::vector<int> DataSet::writeColumns(const QString& table) const {
    std::vector<int> wynik;
    for (int i = 0; i < dataFieldCount_; ++i) {
        const Field& f = *fields_[i];
        if (f.originTable.compare(table, Qt::CaseInsensitive) != 0 || f.originColumn.isEmpty())
            continue;
        bool jest = false;
        for (int j : wynik)
            jest |= fields_[j]->originColumn.compare(f.originColumn, Qt::CaseInsensitive) == 0;
        if (!jest) wynik.push_back(i);
    }
    return wynik;
}

// An update writes only changed columns and finds the row by its key as read. UpdCols also checks
// the changed columns' old values, and AllCols checks every written column. A name change under
// UpdCols runs UPDATE t SET name = ? WHERE id = ? AND name IS ?, with [new name, old id, old
// name]. "IS" lets nulls match. No affected row throws.
void DataSet::writeRow(QVariant* values, const QVariant* before) {
    const QString tabela = writeTable();
    const QString klucz = keyColumn();
    auto kolumny = writeColumns(tabela);
    int kluczIdx = -1;
    for (int i : kolumny)
        if (fields_[i]->originColumn.compare(klucz, Qt::CaseInsensitive) == 0) kluczIdx = i;
    if (before) {
        // Only the columns that changed; for two fields of one column the changed one counts.
        std::vector<int> zmienione;
        for (int i = 0; i < dataFieldCount_; ++i) {
            const Field& f = *fields_[i];
            if (f.originTable.compare(tabela, Qt::CaseInsensitive) != 0 || f.originColumn.isEmpty())
                continue;
            // For two fields of one column, the one that changed is the one written.
            if (takieSame(values[i], before[i])) continue;
            bool jest = false;
            for (int j : zmienione)
                jest |= fields_[j]->originColumn.compare(f.originColumn, Qt::CaseInsensitive) == 0;
            if (!jest) zmienione.push_back(i);
        }
        // Nothing changed, so nothing is written and the key is not needed.
        if (zmienione.empty()) return;
        if (klucz.isEmpty() || kluczIdx < 0)
            throw Wyjatek(
                QStringLiteral("%1: brak klucza tabeli %2 w zapytaniu; zmiany nie można zapisać.")
                    .arg(objectName(), tabela));
        QStringList set;
        QVariantList parametry;
        for (int i : zmienione) {
            set << CytujNazwe(fields_[i]->originColumn) + QStringLiteral(" = ?");
            parametry << DoSql(values[i]);
        }
        QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                          .arg(CytujNazwe(tabela), set.join(QStringLiteral(", ")), CytujNazwe(klucz));
        parametry << before[kluczIdx];
        if (criteria_ == UpdateCriteria::UpdCols || criteria_ == UpdateCriteria::AllCols) {
            const auto& warunki = criteria_ == UpdateCriteria::UpdCols ? zmienione : kolumny;
            for (int i : warunki) {
                if (i == kluczIdx) continue;
                sql += QStringLiteral(" AND %1 IS ?").arg(CytujNazwe(fields_[i]->originColumn));
                parametry << before[i];
            }
        }
        if (conn_->execute(sql, parametry) == 0)
            throw Wyjatek(
                QStringLiteral("Nie można odnaleźć rekordu do zapisania zmian w tabeli %1.\n"
                               "Mógł zostać zmieniony lub usunięty przez innego użytkownika.")
                    .arg(tabela));
        conn_->noteWriter(this);
        return;
    }
    // An insert leaves empty values out, so the table's defaults apply. With every value empty, it
    // uses DEFAULT VALUES.
    QStringList nazwy, znaki;
    QVariantList parametry;
    for (int i : kolumny) {
        if (Pusta(values[i])) continue;
        nazwy << CytujNazwe(fields_[i]->originColumn);
        znaki << QStringLiteral("?");
        parametry << DoSql(values[i]);
    }
    const QString sql = nazwy.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(CytujNazwe(tabela))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(CytujNazwe(tabela), nazwy.join(QStringLiteral(", ")),
                                       znaki.join(QStringLiteral(", ")));
    conn_->execute(sql, parametry);
    conn_->noteWriter(this);
    // An empty key takes the id SQLite assigned, and resync then reads the whole row back.
    if (kluczIdx >= 0 && Pusta(values[kluczIdx])) values[kluczIdx] = conn_->lastInsertId();
    if (kluczIdx >= 0) resync(values);
}

// Reads the written row back by its key, so defaults and values set by the database reach the
// record. Every field showing a column of that table takes the column's value.
void DataSet::resync(QVariant* values) {
    // Read the written row back: defaults of the table and the new key reach the record.
    const QString tabela = writeTable();
    const QString klucz = keyColumn();
    const auto kolumny = writeColumns(tabela);
    int kluczIdx = -1;
    QStringList nazwy;
    for (int i : kolumny) {
        nazwy << CytujNazwe(fields_[i]->originColumn);
        if (fields_[i]->originColumn.compare(klucz, Qt::CaseInsensitive) == 0) kluczIdx = i;
    }
    if (kluczIdx < 0) return;
    const auto wiersze =
        conn_->rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                        .arg(nazwy.join(QStringLiteral(", ")), CytujNazwe(tabela), CytujNazwe(klucz)),
                    {{QStringLiteral("k"), values[kluczIdx]}});
    if (wiersze.empty()) return;
    for (size_t j = 0; j < kolumny.size(); ++j) {
        const QString& kol = fields_[kolumny[j]]->originColumn;
        for (int i = 0; i < dataFieldCount_; ++i)
            if (fields_[i]->originTable.compare(tabela, Qt::CaseInsensitive) == 0 &&
                fields_[i]->originColumn.compare(kol, Qt::CaseInsensitive) == 0)
                values[i] = wiersze[0][j];
    }
}

// Deletes by the key as read, using the original values when a change is cached. onWriteDelete
// sees those values before the row goes. Under AllCols, every written column must still hold its
// read value, and no affected row throws.
void DataSet::deleteRow(Row* r) {
    const QString tabela = writeTable();
    const QString klucz = keyColumn();
    int kluczIdx = -1;
    for (int i : writeColumns(tabela))
        if (fields_[i]->originColumn.compare(klucz, Qt::CaseInsensitive) == 0) kluczIdx = i;
    if (klucz.isEmpty() || kluczIdx < 0)
        throw Wyjatek(
            QStringLiteral("%1: brak klucza tabeli %2 w zapytaniu; rekordu nie można usunąć.")
                .arg(objectName(), tabela));
    std::vector<QVariant> zWiersza = r->orig ? std::vector<QVariant>() : r->v.kopia();
    QVariant* przed = r->orig ? r->orig->data() : zWiersza.data();
    if (onWriteDelete) {
        NaWierszu na(*this, przed);
        onWriteDelete(*this);
    }
    // The row is found as an update finds it: by the key, and under AllCols by every column
    // as it was read (no column changed, so UpdCols checks the key alone).
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(CytujNazwe(tabela), CytujNazwe(klucz));
    QVariantList parametry{przed[kluczIdx]};
    if (criteria_ == UpdateCriteria::AllCols)
        for (int i : writeColumns(tabela)) {
            if (i == kluczIdx) continue;
            sql += QStringLiteral(" AND %1 IS ?").arg(CytujNazwe(fields_[i]->originColumn));
            parametry << przed[i];
        }
    if (conn_->execute(sql, parametry) == 0)
        throw Wyjatek(QStringLiteral("Nie można odnaleźć rekordu do usunięcia z tabeli %1.\n"
                                     "Mógł zostać zmieniony lub usunięty przez innego użytkownika.")
                          .arg(tabela));
    conn_->noteWriter(this);
}

// --- Cached updates -----------------------------------------------------------------------

UpdateStatus DataSet::updateStatus() const {
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return UpdateStatus::Unmodified;
    return view_[cur_]->status;
}

bool DataSet::hasPendingChanges() const {
    for (const auto& r : rows_)
        if (r->status != UpdateStatus::Unmodified) return true;
    return false;
}

// Writes the cached changes within one savepoint, in rows_ order. A failure rolls back to the
// savepoint and gives each written row its values as before, so the cache still holds every
// change. On success, deleted rows go and the rest become Unmodified without original copies.
void DataSet::updateBatch(BatchScope scope) {
    checkActive();
    checkBrowseMode();
    if (!hasPendingChanges()) return;
    Row* const biezacy =
        cur_ >= 0 && cur_ < static_cast<int>(view_.size()) ? view_[cur_] : nullptr;
    auto objety = [&](const Row* r) { return scope == BatchScope::All || r == biezacy; };
    // Inside a transaction the cache is kept until it ends: a rollback gives it back.
    if (conn_->inTransaction()) keepBatchCopy();
    // All or nothing: on a failure the cache keeps every change.
    conn_->executeScript(QStringLiteral("SAVEPOINT rpr_batch"));
    std::vector<std::pair<Row*, std::vector<QVariant>>> kopie;
    try {
        for (Row* r : rows_) {
            if (!objety(r)) continue;
            switch (r->status) {
                case UpdateStatus::Deleted:
                    deleteRow(r);
                    break;
                case UpdateStatus::Inserted: {
                    kopie.emplace_back(r, r->v.kopia());
                    std::vector<QVariant> wartosci = r->v.kopia();
                    writeRow(wartosci.data(), nullptr);
                    r->v = wartosci;
                    break;
                }
                case UpdateStatus::Modified: {
                    kopie.emplace_back(r, r->v.kopia());
                    std::vector<QVariant> wartosci = r->v.kopia();
                    writeRow(wartosci.data(), r->orig->data());
                    r->v = std::move(wartosci);
                    break;
                }
                default:
                    break;
            }
        }
        conn_->executeScript(QStringLiteral("RELEASE rpr_batch"));
    } catch (...) {
        try {
            conn_->executeScript(QStringLiteral("ROLLBACK TO rpr_batch; RELEASE rpr_batch"));
        } catch (...) {
        }
        // Only rows whose values were replaced by writeRow need their cached values back.
        for (auto& [r, v] : kopie) r->v = std::move(v);
        throw;
    }
    std::vector<Row*> zostaja;
    for (Row* r : rows_) {
        if (objety(r) && r->status == UpdateStatus::Deleted)
            destroyRow(r);
        else
            zostaja.push_back(r);
    }
    rows_ = std::move(zostaja);
    for (Row* r : rows_) {
        if (!objety(r)) continue;
        r->status = UpdateStatus::Unmodified;
        r->orig.reset();
        r->calcOk = false;
    }
    ++version_;
    ++contentVersion_;
    notifyDataSet();
}

// Copies every changed row with owned strings, since the arena's strings may go. Copies keep rows_
// order, with places, ids and the current record. The connection is told, so that a rollback can
// call restoreBatch.
void DataSet::keepBatchCopy() {
    // The first batch of the transaction holds the state to go back to.
    if (batchCopy_) return;
    auto kopia = std::make_unique<BatchCopy>();
    auto wlasne = [](const std::vector<QVariant>& v) {
        std::vector<QVariant> w;
        w.reserve(v.size());
        for (const QVariant& x : v) w.push_back(WlasnaKopia(x));
        return w;
    };
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row* r = rows_[i];
        if (r->status == UpdateStatus::Unmodified) continue;
        kopia->rows.push_back(CachedRow{
            r->id, i, r->status, wlasne(r->v.kopia()),
            r->orig ? std::make_unique<std::vector<QVariant>>(wlasne(*r->orig)) : nullptr});
    }
    if (cur_ >= 0 && cur_ < static_cast<int>(view_.size())) kopia->currentId = view_[cur_]->id;
    batchCopy_ = std::move(kopia);
    conn_->noteBatchWriter(this);
}

// Puts the cache back as it was before the transaction's first batch. Rows found by id get their
// values, status and originals again. Rows destroyed by the batch are made anew at their old
// places with their old ids; ascending order keeps the places right. Without a copy, the dataset
// reads again.
void DataSet::restoreBatch() {
    if (!batchCopy_ || !active()) {
        batchCopy_.reset();
        afterRollback();
        return;
    }
    if (editing()) cancel();
    auto kopia = std::move(batchCopy_);
    QHash<quint64, Row*> wgId;
    wgId.reserve(static_cast<qsizetype>(rows_.size()));
    for (Row* r : rows_) wgId.insert(r->id, r);
    // Rows keep their order: the deleted ones go back to their places, in ascending order.
    for (CachedRow& c : kopia->rows) {
        Row* r = wgId.value(c.id, nullptr);
        if (!r) {
            r = newRow();
            r->id = c.id;
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(c.index, rows_.size())), r);
        }
        r->status = c.status;
        r->v = c.values;
        r->orig = std::move(c.orig);
        r->calcOk = false;
    }
    Row* biezacy = nullptr;
    for (Row* r : rows_)
        if (r->id == kopia->currentId) biezacy = r;
    ++version_;
    ++contentVersion_;
    if (filtered_ && !filterText_.isEmpty()) filtr_ = std::make_unique<Filtr>(filterText_, *this);
    rebuildView(biezacy);
    if (cur_ < 0 && !view_.empty()) cur_ = 0;
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notifyDataSet();
}

void DataSet::forgetBatch() {
    batchCopy_.reset();
}

// Drops cached changes, for every row or only the current one. Inserted rows are destroyed, and
// other rows get their values as read. The cursor stays on the same row if it still exists.
void DataSet::cancelBatch(BatchScope scope) {
    checkActive();
    if (editing()) cancel();
    Row* biezacy = cur_ >= 0 && cur_ < static_cast<int>(view_.size()) ? view_[cur_] : nullptr;
    const Row* const wybrany = biezacy;
    std::vector<Row*> zostaja;
    for (Row* r : rows_) {
        if (scope == BatchScope::Current && r != wybrany) {
            zostaja.push_back(r);
            continue;
        }
        if (r->status == UpdateStatus::Inserted) {
            if (r == biezacy) biezacy = nullptr;
            destroyRow(r);
            continue;
        }
        if (r->orig) {
            r->v = std::move(*r->orig);
            r->orig.reset();
        }
        r->status = UpdateStatus::Unmodified;
        r->calcOk = false;
        zostaja.push_back(r);
    }
    rows_ = std::move(zostaja);
    ++contentVersion_;
    rebuildView(biezacy);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notifyDataSet();
}

// --- Master-detail ------------------------------------------------------------------------

void DataSet::setMasterSource(DataSource* master) {
    // Disconnects only what this dataset connected from the old master, then follows the new one's
    // changes and scrolls.
    if (master_) disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    if (!master) return;
    connect(master, &QObject::destroyed, this, [this] { master_ = nullptr; });
    connect(master, &DataSource::dataSetChanged, this, [this] { masterRecordChanged(nullptr); });
    connect(master, &DataSource::scrolled, this, [this] { masterRecordChanged(nullptr); });
    connect(master, &DataSource::recordChanged, this, [this](Field* f) { masterRecordChanged(f); });
}

void DataSet::setMasterLink(const QString& detailField, const QString& masterField) {
    masterLinks_.emplace_back(detailField, masterField);
}

// Each parameter named after a master field takes that field's value. When the master is closed,
// every parameter becomes null. When it is open, parameters without a matching field keep their
// values.
void DataSet::refreshMasterParams() {
    if (!master_ || !master_->dataSet()) return;
    DataSet* m = master_->dataSet();
    for (const QString& p : parameterNames()) {
        Field* f = m->active() ? m->findField(p) : nullptr;
        if (f || !m->active()) setParameter(p, f ? f->rawValue() : QVariant());
    }
}

// Reads the detail again when the master moves or changes a field used as a parameter. It skips
// the reading when the parameters and the change stamp equal those of the last reading. It also
// skips it while a batch with pending changes still has the same master values.
void DataSet::masterRecordChanged(Field* f) {
    if (!active() || !master_ || !master_->dataSet()) return;
    if (f) {
        bool parametr = false;
        for (const QString& p : parameterNames())
            parametr |= p.compare(f->fieldName(), Qt::CaseInsensitive) == 0;
        if (!parametr) return;
    }
    if (!master_->dataSet()->active()) return;
    // Read with the values the master gives now, nothing written to the file since, the rows
    // would come again as they are: a post, an edit or a re-reading of the master on the same
    // values keeps them.
    if (readStamp_.opening != 0 && conn_ && conn_->isOpen()) {
        DataSet* m = master_->dataSet();
        const QStringList nazwy = parameterNames();
        bool tak = nazwy.size() == readParams_.size();
        for (qsizetype i = 0; i < nazwy.size() && tak; ++i) {
            const Field* mf = m->findField(nazwy[i]);
            const QVariant v = mf ? mf->rawValue() : parameter(nazwy[i]);
            tak = takieSame(v, readParams_[i]) && v.isNull() == readParams_[i].isNull();
        }
        if (tak && conn_->changeStamp() == readStamp_) return;
    }
    // A cache with pending changes stays while the master stands on the same row: a post or a
    // re-reading of the master does not throw the typing away.
    if (lockType == LockType::BatchOptimistic && hasPendingChanges()) {
        DataSet* m = master_->dataSet();
        bool inny = false;
        for (const QString& p : parameterNames()) {
            const Field* mf = m->findField(p);
            inny |= mf && !takieSame(mf->rawValue(), parameter(p));
        }
        if (!inny) return;
    }
    // Called from the master's notifications: a failed re-reading is reported, not thrown through them.
    Bezpiecznie([this] { doMasterChanged(); });
}

// --- Notifications ------------------------------------------------------------------------

void DataSet::disableControls() {
    // Calls nest: notices are held until the count returns to 0.
    ++disabled_;
}

void DataSet::enableControls() {
    if (disabled_ == 0) return;
    if (--disabled_ > 0) return;
    // Held scrolls and changes collapse into one dataSetChanged, which lets controls refresh
    // everything.
    if (pendingDataSet_ || pendingScroll_) {
        pendingDataSet_ = pendingScroll_ = false;
        Q_EMIT dataSetChanged();
    }
}

void DataSet::notifyDataSet() {
    if (disabled_ > 0) {
        pendingDataSet_ = true;
        return;
    }
    Q_EMIT dataSetChanged();
}

void DataSet::notifyRecord(Field* f) {
    if (disabled_ > 0) {
        // While disabled, a field change is held as a full data change.
        pendingDataSet_ = true;
        return;
    }
    Q_EMIT recordChanged(f);
}

void DataSet::notifyScroll() {
    if (disabled_ > 0) {
        pendingScroll_ = true;
        return;
    }
    Q_EMIT scrolled();
}

}  // namespace rpr::db
