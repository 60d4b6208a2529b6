/*
 * Connects a lookup control to two data sources: one whose field holds the chosen key, and a list
 * whose rows supply keys and display texts. Two link objects subscribe to their DataSource signals
 * and forward them to the control's handlers. Those handlers resolve fields again on layout
 * changes and pull the field's value into FValue. Setters push new values back through edit(). The
 * control finds list rows by key or by display text. Typed text either moves the list to a prefix
 * match or filters the list, now or after a one-shot timer, and the drawing helpers lay rows out
 * in columns.
 */
#include <QGuiApplication>
#include <QPainter>
#include <optional>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Filtr.h"
#include "core/db/TekstPL.h"
#include "shell/db/DateEdit.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"

namespace rpr {

using db::DataSet;
using db::DataSource;
using db::Field;
using db::FieldType;

namespace {

// One tick count for every standalone list: typing after a pause starts a new search text.
std::optional<qint64>& ostatniZnakListy() {
    // Function-local static, so every control shares it; empty until the first key typed outside a
    // popup.
    static std::optional<qint64> t;
    return t;
}

// Pause in milliseconds after which ProcessSearchKey drops the old search text.
constexpr int kPrzerwaWyszukiwaniaMs = 2000;
// A key typed when the text already has this many characters leaves the new text empty, so
// SearchText receives an empty string.
constexpr int kMaksDlugoscWyszukiwania = 32;

// Numeric types decide two things: keys are compared as numbers, and columns are aligned right.
bool liczbowe(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Currency;
}

// A field name as the filter grammar reads it.
QString nazwaWFiltrze(const QString& nazwa) {
    // Any character other than a letter, digit or underscore brings brackets, e.g. "Kod klienta"
    // becomes "[Kod klienta]" while "Kod_1" stays as is.
    for (QChar c : nazwa)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return QLatin1Char('[') + nazwa + QLatin1Char(']');
    return nazwa;
}

// Removes trailing whitespace only; "  ab  " becomes "  ab".
QString przytnijZPrawej(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace()) --n;
    return s.left(n);
}

}  // namespace

// --- Links --------------------------------------------------------------------------------

TQVDataSourceLink::TQVDataSourceLink(TQVLookupControl* control) : control_(control) {}

// Null when no source is attached; active() also needs the dataset itself to be active.
DataSet* TQVDataSourceLink::dataSet() const {
    return src_ ? src_->dataSet() : nullptr;
}

bool TQVDataSourceLink::active() const {
    DataSet* d = dataSet();
    return d && d->active();
}

// Without a source the result is false; otherwise it is the source's own edit() result.
bool TQVDataSourceLink::edit() {
    return src_ && src_->edit();
}

// Returning on the same source avoids a second set of connections; every signal from the old
// source to this link is cut before switching.
void TQVDataSourceLink::setDataSource(DataSource* ds) {
    if (src_ == ds) return;
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = ds;
    if (ds) {
        // Only a flip in activity, measured against wasActive_ from the last layoutChanged, counts
        // as a layout change.
        connect(ds, &DataSource::stateChanged, this, [this] {
            if (active() != wasActive_) layoutChanged();
        });
        connect(ds, &DataSource::dataSetReplaced, this, &TQVDataSourceLink::layoutChanged);
        // Without a flip in activity, a null field tells the control that the whole record may
        // have changed.
        connect(ds, &DataSource::dataSetChanged, this, [this] {
            if (active() != wasActive_)
                layoutChanged();
            else
                control_->DataLinkRecordChanged(nullptr);
        });
        connect(ds, &DataSource::scrolled, this,
                [this] { control_->DataLinkRecordChanged(nullptr); });
        connect(ds, &DataSource::recordChanged, this,
                [this](Field* f) { control_->DataLinkRecordChanged(f); });
        connect(ds, &DataSource::updateData, this, [this] { control_->DataLinkUpdateData(); });
        // The pointer is cleared before the relayout so dataSet() never reads the dying source.
        connect(ds, &QObject::destroyed, this, [this] {
            src_ = nullptr;
            layoutChanged();
        });
    }
    // Runs even for a null source, so the control drops the fields it had resolved.
    layoutChanged();
}

// Unlike setDataSource(nullptr), sends no notification; the destructor relies on that.
void TQVDataSourceLink::detach() {
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = nullptr;
}

void TQVDataSourceLink::layoutChanged() {
    // Recorded before notifying, so the stateChanged handler compares against the state the
    // control last saw.
    wasActive_ = active();
    control_->DataLinkLayoutChanged();
}

TQVLookupSourceLink::TQVLookupSourceLink(TQVLookupControl* control) : control_(control) {}

DataSet* TQVLookupSourceLink::dataSet() const {
    return src_ ? src_->dataSet() : nullptr;
}

bool TQVLookupSourceLink::active() const {
    DataSet* d = dataSet();
    return d && d->active();
}

// Mirrors the data link, but every data, scroll and record notification becomes
// ListLinkDataChanged, and updateData is not connected.
void TQVLookupSourceLink::setDataSource(DataSource* ds) {
    if (src_ == ds) return;
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = ds;
    if (ds) {
        connect(ds, &DataSource::stateChanged, this, [this] {
            if (active() != wasActive_) layoutChanged();
        });
        connect(ds, &DataSource::dataSetReplaced, this, &TQVLookupSourceLink::layoutChanged);
        connect(ds, &DataSource::dataSetChanged, this, [this] {
            if (active() != wasActive_)
                layoutChanged();
            else
                control_->ListLinkDataChanged();
        });
        connect(ds, &DataSource::scrolled, this, [this] { control_->ListLinkDataChanged(); });
        connect(ds, &DataSource::recordChanged, this,
                [this](Field*) { control_->ListLinkDataChanged(); });
        connect(ds, &QObject::destroyed, this, [this] {
            src_ = nullptr;
            layoutChanged();
        });
    }
    layoutChanged();
}

void TQVLookupSourceLink::detach() {
    if (src_) disconnect(src_, nullptr, this, nullptr);
    src_ = nullptr;
}

void TQVLookupSourceLink::layoutChanged() {
    wasActive_ = active();
    control_->ListLinkLayoutChanged();
}

// --- Control ------------------------------------------------------------------------------

TQVLookupControl::TQVLookupControl(QWidget* parent)
    : QWidget(parent), FDataLink(this), FLookupLink(this), FDelayFilter(NowyZegarJednorazowy()) {
    // When the delay timer expires it runs DoFilter on the text stored by SearchText.
    FDelayFilter->poUplywie = [this] { DoFilter(); };
    setFocusPolicy(Qt::StrongFocus);
}

// Links are detached first so no notification reaches a half-destroyed control; the timer callback
// is cleared so a pending tick cannot call DoFilter.
TQVLookupControl::~TQVLookupControl() {
    FDataLink.detach();
    FLookupLink.detach();
    FDelayFilter->poUplywie = nullptr;
    StopDelayFilter();
    // A filter this control put on a shared list does not outlive it.
    if (FFilteredSet && FFilteredSet->filtered() && FFilteredSet->filter() == FAppliedFilter) {
        try {
            ClearListFilter(FFilteredSet);
        } catch (...) {
        }
    }
}

void TQVLookupControl::setDataSource(db::DataSource* ds) {
    FDataLink.setDataSource(ds);
}

void TQVLookupControl::setDataField(const QString& name) {
    if (name == FDataFieldName) return;
    FDataFieldName = name;
    // Resolves the data and master fields again under the new name.
    DataLinkLayoutChanged();
}

db::DataSource* TQVLookupControl::LookupSource() const {
    // In lookup mode the list comes from the data field's own lookup dataset, so the stored source
    // is hidden.
    return FLookupMode ? nullptr : FLookupSource.data();
}

void TQVLookupControl::setLookupSource(db::DataSource* ds) {
    // Always stored, but applied only outside lookup mode; for the same source only the fields are
    // rebuilt, since setDataSource would return early.
    FLookupSource = ds;
    if (!FLookupMode) {
        if (FLookupLink.dataSource() == ds)
            RebuildListFields();
        else
            FLookupLink.setDataSource(ds);
    }
}

void TQVLookupControl::setLookupField(const QString& name) {
    if (name == FLookupFieldName) return;
    FLookupFieldName = name;
    RebuildListFields();
}

void TQVLookupControl::setLookupDisplay(const QString& names) {
    if (names == FLookupDisplay) return;
    FLookupDisplay = names;
    RebuildListFields();
}

void TQVLookupControl::setLookupDisplayIndex(int i) {
    if (i == FLookupDisplayIndex) return;
    FLookupDisplayIndex = i;
    RebuildListFields();
}

// Counts each '%' followed by any character and skips that character; a trailing '%' is not
// counted, so "%s - %s" gives 2 and "100%" gives 0.
int TQVLookupControl::FormatPlaces(const QString& format) {
    int n = 0;
    for (qsizetype i = 0; i + 1 < format.size(); ++i)
        if (format[i] == QLatin1Char('%')) {
            ++n;
            ++i;
        }
    return n;
}

// Validation comes before the equality check: only %s or %S is allowed and a trailing % is
// rejected; on a throw FLookupFormat is unchanged.
void TQVLookupControl::setLookupFormat(const QString& format) {
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%')) continue;
        if (i + 1 >= format.size()) throw Wyjatek(QStringLiteral("Invalid format: % not allowed"));
        const QChar c = format[i + 1];
        if (c != QLatin1Char('s') && c != QLatin1Char('S'))
            throw Wyjatek(QStringLiteral("Invalid format: %1 not allowed")
                              .arg(QStringLiteral("'%") + c + QLatin1Char('\'')));
        ++i;
    }
    if (format == FLookupFormat) return;
    FLookupFormat = format;
    // RebuildListFields clears the format again if it has more places than there are list fields.
    RebuildListFields();
}

void TQVLookupControl::SetListStyle(TLookupListStyle s) {
    FListStyle = s;
    update();
}

void TQVLookupControl::SetFieldsDelimiter(QChar c) {
    FFieldsDelimiter = c;
    // The delimiter is drawn only in the delimited style, so other styles need no repaint.
    if (FListStyle == TLookupListStyle::lsDelimited) update();
}

void TQVLookupControl::SetReadOnly(bool b) {
    FDataLink.readOnly = b;
    update();
}

void TQVLookupControl::setDisplayEmpty(const QString& t) {
    if (t == FDisplayEmpty) return;
    const QString stary = FDisplayEmpty;
    FDisplayEmpty = t;
    // The previous text is handed over so the change handler can compare the old and new empty
    // rows.
    AfterDisplayEmptyChange(stary);
    update();
}

void TQVLookupControl::setEmptyValue(const QString& v) {
    FEmptyValue = v;
    update();
}

QColor TQVLookupControl::EmptyItemColor() const {
    // An invalid colour means unset and falls back to the palette's Base colour.
    return FEmptyItemColor.isValid() ? FEmptyItemColor : palette().color(QPalette::Base);
}

void TQVLookupControl::setEmptyItemColor(const QColor& c) {
    FEmptyItemColor = c;
    update();
}

int TQVLookupControl::ItemHeight() const {
    const int tekst = fontMetrics().height();
    // Never below the font height; zero or negative means font height plus 2, e.g. font 14 gives
    // 16, and a set height of 10 still gives 14.
    return std::max(FItemHeight > 0 ? FItemHeight : tekst + 2, tekst);
}

void TQVLookupControl::setItemHeight(int h) {
    FItemHeight = h;
    LayoutChanged();
}

void TQVLookupControl::setDisplayFieldsHeader(bool b) {
    FDisplayFieldsHeader = b;
    LayoutChanged();
}

void TQVLookupControl::setDropDownLookupWidth(const QString& w) {
    FDropDownLookupWidth = w;
    update();
}

void TQVLookupControl::setUseRecordCount(bool b) {
    FUseRecordCount = b;
    LayoutChanged();
}

void TQVLookupControl::FollowSearchSettings() {
    // Runs once per control and never for a popup; settings are applied only when a list for this
    // control is found.
    if (FSearchSettingsFollowed || FPopup) return;
    FSearchSettingsFollowed = true;
    if (const auto lista = ListaKontrolki(*this)) ZastosujUstawieniaWyszukiwania(*this, *lista);
}

void TQVLookupControl::showEvent(QShowEvent* e) {
    FollowSearchSettings();
    // Done once, on the first show, and skipped for popups.
    if (!FButtonsSettled && !FPopup) {
        FButtonsSettled = true;
        db::buttonsBesideTakeNoFocus(this);
    }
    QWidget::showEvent(e);
}

bool TQVLookupControl::EmptyRowVisible() const {
    // An extra top row is needed for the empty item's text or for the header.
    return !FDisplayEmpty.isEmpty() || FDisplayFieldsHeader;
}

// --- Values -------------------------------------------------------------------------------

void TQVLookupControl::NeedList() {
    // Asks only when a handler exists and a list source is attached but not yet active.
    if (OnListNeeded && FLookupLink.dataSource() && !FLookupLink.active()) OnListNeeded();
}

bool TQVLookupControl::ListActive() const {
    // An active list is not enough: the key field must also have resolved.
    return FLookupLink.active() && FKeyField != nullptr;
}

DataSet* TQVLookupControl::ListDataSet() const {
    return FLookupLink.dataSet();
}

// A standalone control with an active list may change; a bound one also needs an active dataset, a
// master field, and both must allow changes.
bool TQVLookupControl::CanModify() const {
    if (!ListActive() || ReadOnly()) return false;
    if (!FDataLink.dataSource()) return true;
    if (!FDataLink.active() || !FMasterField) return false;
    return FMasterField->canModify() && FDataLink.dataSet()->canModify();
}

void TQVLookupControl::WriteMaster(const QString& v) {
    // FWriting is true only while the field is written, and is reset before a failure is rethrown.
    FWriting = true;
    try {
        // Null is written only when the empty value itself is an empty string and such strings
        // count as null.
        if (v == FEmptyValue && FEmptyValue.isEmpty() && FEmptyStrIsNull)
            FMasterField->clear();
        else
            FMasterField->setText(v);
    } catch (...) {
        FWriting = false;
        throw;
    }
    FWriting = false;
    // The field's change normally comes back through the link; a source with its
    // notifications off still shows the value.
    if (FValue != FMasterField->text()) SetValueKey(FMasterField->text());
}

void TQVLookupControl::setValue(const QString& v) {
    if (v == FValue) return;
    // With a writable field the value goes to the field; if edit() fails, or nothing is bound, it
    // is stored directly.
    if (CanModify() && FDataLink.dataSet() && FMasterField && FDataLink.edit()) {
        WriteMaster(v);
        return;
    }
    SetValueKey(v);
}

void TQVLookupControl::SetValueKey(const QString& v) {
    // OnChange fires only on a real change.
    if (v == FValue) return;
    FValue = v;
    AfterKeyValueChange();
    if (OnChange) OnChange();
}

void TQVLookupControl::setDisplayValue(const QString& v) {
    if (v == FDisplayValue) return;
    // The text is mapped to a key through an exact display match; if no row matches or edit()
    // fails, it is kept as display text only.
    if (CanModify() && FDataLink.dataSet() && FMasterField && FDisplayField) {
        const int r = FindDisplayRow(v, false);
        if (r >= 0 && FDataLink.edit()) {
            const QString klucz = RowKey(r);
            // When the matched row's key already equals FValue nothing is written and
            // FDisplayValue stays as it was.
            if (klucz != FValue) WriteMaster(klucz);
            return;
        }
    }
    FDisplayValue = v;
    AfterDisplayValueChange();
    if (OnChange) OnChange();
}

QVariant TQVLookupControl::KeyValue() const {
    // The empty value turns into a null QVariant only under the same rule WriteMaster uses for
    // null.
    if (FEmptyStrIsNull && FEmptyValue.isEmpty() && FValue == FEmptyValue) return {};
    return FValue;
}

void TQVLookupControl::setKeyValue(const QVariant& v) {
    // Invalid and null variants both select the empty value.
    if (!v.isValid() || v.isNull())
        setValue(FEmptyValue);
    else
        setValue(v.toString());
}

void TQVLookupControl::SelectKeyValue(const QString& v) {
    // Przerwanie and Wyjatek are reported by WriteGuarded instead of reaching the caller.
    WriteGuarded([&] { setValue(v); });
    update();
}

void TQVLookupControl::SelectEmpty() {
    // The previous lock is restored afterwards, so a call nested inside another locked section
    // keeps that lock.
    const bool blokada = FLockPosition;
    FLockPosition = true;
    SelectKeyValue(FEmptyValue);
    FLockPosition = blokada;
}

void TQVLookupControl::ResetField() {
    if (FDataLink.dataSource() && FMasterField) {
        // A bound control that cannot be changed, or whose edit() fails, keeps its value and fires
        // no OnClick.
        if (!CanModify() || !FDataLink.edit()) return;
        bool ok = true;
        WriteGuarded([&] {
            FWriting = true;
            try {
                if (FEmptyValue.isEmpty() && FEmptyStrIsNull)
                    FMasterField->clear();
                else
                    FMasterField->setText(FEmptyValue);
            } catch (...) {
                FWriting = false;
                // ok is cleared before the rethrow; WriteGuarded then catches Przerwanie or
                // Wyjatek and the method returns before touching FValue.
                ok = false;
                throw;
            }
            FWriting = false;
        });
        if (!ok) return;
    }
    const bool blokada = FLockPosition;
    FLockPosition = true;
    SetValueKey(FEmptyValue);
    FLockPosition = blokada;
    // The display text is cleared after the key so the empty item shows, and OnClick then reports
    // the reset.
    FDisplayValue.clear();
    update();
    if (OnClick) OnClick();
}

// Przerwanie only resynchronises, Wyjatek is shown and then resynchronises, and other exception
// types propagate to the caller.
void TQVLookupControl::WriteGuarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const Przerwanie&) {
        FWriting = false;
        SyncWithDataField();
    } catch (const Wyjatek& w) {
        FWriting = false;
        KomunikatBledu(w.tekst(), QStringLiteral("Błąd"));
        SyncWithDataField();
    }
}

// --- Links' notifications -----------------------------------------------------------------

void TQVLookupControl::DataLinkLayoutChanged() {
    // The old mode is kept so that leaving lookup mode puts the stored list source back.
    const bool bylTrybOdnosnika = FLookupMode;
    FDataField = nullptr;
    FMasterField = nullptr;
    FLookupMode = false;
    // Fields are resolved only on an active dataset; otherwise both stay null.
    DataSet* d = FDataLink.active() ? FDataLink.dataSet() : nullptr;
    if (d && !FDataFieldName.isEmpty()) {
        FDataField = d->findField(FDataFieldName);
        if (FDataField && FDataField->fieldKind() == db::FieldKind::Lookup &&
            FDataField->lookupDataSet) {
            FLookupMode = true;
            // The master field is the first of the lookup field's key fields, e.g. "Id;Rok" gives
            // "Id".
            FMasterField = d->findField(FDataField->keyFields.section(QLatin1Char(';'), 0, 0));
            FLookupModeSource.setDataSet(FDataField->lookupDataSet);
        } else {
            FMasterField = FDataField;
        }
    }
    if (FLookupMode) {
        // Same source: only the fields are rebuilt, because setDataSource would return early.
        if (FLookupLink.dataSource() == &FLookupModeSource)
            RebuildListFields();
        else
            FLookupLink.setDataSource(&FLookupModeSource);
    } else if (bylTrybOdnosnika) {
        FLookupLink.setDataSource(FLookupSource);
    }
    // A standalone control keeps its own value; only a bound one is refreshed from the field.
    if (FDataLink.dataSource()) SyncWithDataField();
}

void TQVLookupControl::DataLinkRecordChanged(Field* f) {
    // A null field means the whole record; otherwise only the master field, or the data field in
    // lookup mode, matters.
    if (!f || f == FMasterField || (FLookupMode && f == FDataField)) SyncWithDataField();
}

void TQVLookupControl::SyncWithDataField() {
    if (!FDataLink.dataSource()) return;
    // With no master field or an inactive dataset the control shows the empty value.
    if (FMasterField && FDataLink.active())
        SetValueKey(FMasterField->text());
    else
        SetValueKey(FEmptyValue);
}

void TQVLookupControl::RebuildListFields() {
    // Cleared first, so an inactive list leaves the key field, display field and list fields all
    // empty.
    FKeyField = nullptr;
    FDisplayField = nullptr;
    FListFields.clear();
    DataSet* d = FLookupLink.active() ? ListDataSet() : nullptr;
    if (!d) return;
    QStringList nazwy = FLookupDisplay.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // In lookup mode the key is the first lookup key field and the result field is put first in
    // the display list.
    if (FLookupMode && FDataField) {
        FKeyField = d->findField(FDataField->lookupKeyFields.section(QLatin1Char(';'), 0, 0));
        nazwy.prepend(FDataField->lookupResultField);
    } else {
        FKeyField = d->findField(FLookupFieldName);
    }
    for (const QString& n : nazwy) {
        Field* f = d->findField(n.trimmed());
        // Names are trimmed, and unknown names and duplicates are skipped.
        if (f && std::find(FListFields.begin(), FListFields.end(), f) == FListFields.end())
            FListFields.push_back(f);
    }
    // With no display fields found, the key field itself is shown.
    if (FListFields.empty() && FKeyField) FListFields.push_back(FKeyField);
    if (!FListFields.empty()) {
        // An index out of range falls back to the first field.
        const int i =
            FLookupDisplayIndex >= 0 && FLookupDisplayIndex < static_cast<int>(FListFields.size())
                ? FLookupDisplayIndex
                : 0;
        FDisplayField = FListFields[static_cast<size_t>(i)];
    }
    // A format with more places than fields is dropped, so FormatRow joins the texts instead.
    if (FormatPlaces(FLookupFormat) > static_cast<int>(FListFields.size())) FLookupFormat.clear();
}

void TQVLookupControl::RequestPicture(bool isEmpty, QPixmap& picture, int& textMargin) {
    // Reset before the callback, so a handler that sets nothing yields no picture and no margin.
    picture = QPixmap();
    textMargin = 0;
    if (OnGetImage) OnGetImage(isEmpty, picture, textMargin);
}

// --- Rows ---------------------------------------------------------------------------------

QString TQVLookupControl::RowKey(int row) const {
    DataSet* d = ListDataSet();
    // The key uses the raw row text, while RowDisplay and RowTexts use display text.
    return d && FKeyField ? d->rowText(row, FKeyField->index()) : QString();
}

QString TQVLookupControl::RowDisplay(int row) const {
    DataSet* d = ListDataSet();
    return d && FDisplayField ? d->rowDisplayText(row, FDisplayField->index()) : QString();
}

QStringList TQVLookupControl::RowTexts(int row) const {
    QStringList wynik;
    DataSet* d = ListDataSet();
    if (!d) return wynik;
    for (Field* f : FListFields) wynik << d->rowDisplayText(row, f->index());
    return wynik;
}

QString TQVLookupControl::FormatRow(const QStringList& texts) const {
    // With no format the texts are joined by the delimiter plus a space, e.g. ';' gives "A; B".
    if (FLookupFormat.isEmpty()) return texts.join(QString(FFieldsDelimiter) + QLatin1Char(' '));
    QString wynik;
    int n = 0;
    for (qsizetype i = 0; i < FLookupFormat.size(); ++i) {
        if (FLookupFormat[i] == QLatin1Char('%') && i + 1 < FLookupFormat.size()) {
            // Each % and the character after it take the next text, and a missing text adds
            // nothing; "%s (%s)" with "Abc" and "12" gives "Abc (12)".
            wynik += texts.value(n++);
            ++i;
        } else {
            wynik += FLookupFormat[i];
        }
    }
    return wynik;
}

bool TQVLookupControl::KeyMatches(int row, const QString& key) const {
    DataSet* d = ListDataSet();
    if (!d || !FKeyField) return false;
    // Numeric keys are parsed with comma turned into dot, so " 3,5" matches 3.5; a null row value
    // or an unparseable key never matches.
    if (liczbowe(FKeyField->dataType())) {
        const QVariant v = d->rowValue(row, FKeyField->index());
        if (!v.isValid() || v.isNull()) return false;
        bool ok = false;
        const double k =
            QString(key).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && v.toDouble() == k;
    }
    QString t = d->rowText(row, FKeyField->index());
    QString k = key;
    // Text keys may ignore trailing spaces on both sides and letter case.
    if (FRightTrimmedLookup) {
        t = przytnijZPrawej(t);
        k = przytnijZPrawej(k);
    }
    return FIgnoreCase ? db::RowneBezWielkosci(t, k) : t == k;
}

// Linear scan; the first matching row wins.
int TQVLookupControl::FindKeyRow(const QString& key) const {
    DataSet* d = ListDataSet();
    if (!d || !d->active() || !FKeyField) return -1;
    const int n = d->recordCount();
    for (int i = 0; i < n; ++i)
        if (KeyMatches(i, key)) return i;
    return -1;
}

int TQVLookupControl::FindDisplayRow(const QString& text, bool prefix) const {
    DataSet* d = ListDataSet();
    if (!d || !d->active() || !FDisplayField) return -1;
    const QString szukany = FRightTrimmedLookup ? przytnijZPrawej(text) : text;
    const int n = d->recordCount();
    for (int i = 0; i < n; ++i) {
        QString t = d->rowDisplayText(i, FDisplayField->index());
        if (FRightTrimmedLookup) t = przytnijZPrawej(t);
        // In prefix mode rows shorter than the search text are skipped, so "Ab" finds "Abc" but
        // "Abcd" cannot match "Abc".
        if (prefix) {
            if (t.size() < szukany.size()) continue;
            const QStringView poczatek = QStringView(t).left(szukany.size());
            if (FIgnoreCase ? db::RowneBezWielkosci(poczatek, szukany) : poczatek == szukany)
                return i;
        } else if (FIgnoreCase ? db::RowneBezWielkosci(t, szukany) : t == szukany) {
            return i;
        }
    }
    return -1;
}

// Row numbers here start at 0, while setRecNo counts from 1.
void TQVLookupControl::MoveListTo(int row) {
    DataSet* d = ListDataSet();
    // A list being edited elsewhere is only read: moving it would post that edit.
    if (!d || !d->active() || d->editing() || row < 0 || row >= d->recordCount() ||
        d->currentRow() == row)
        return;
    // Reached from other datasets' notifications and from keys: a failure is shown, not thrown.
    Bezpiecznie([&] { d->setRecNo(row + 1); });
}

int TQVLookupControl::LocateKey() {
    // An empty value is never searched for, and the list moves only when the key is found.
    if (!ListActive() || ValueIsEmpty(FValue)) return -1;
    const int r = FindKeyRow(FValue);
    if (r >= 0) MoveListTo(r);
    return r;
}

// --- Typing and filtering -----------------------------------------------------------------

void TQVLookupControl::ClearSearchText() {
    FSearchText.clear();
    FSearchTText.clear();
}

void TQVLookupControl::ProcessSearchKey(const QString& key) {
    if (!FDisplayField || !CanModify()) return;
    // The pause check applies only outside popups; the first key ever typed finds no earlier time
    // and clears nothing.
    if (!FPopup) {
        const qint64 teraz = ui().tickMs();
        auto& ostatni = ostatniZnakListy();
        if (ostatni && teraz - *ostatni > kPrzerwaWyszukiwaniaMs) FSearchText.clear();
        ostatni = teraz;
    }
    QString s;
    // Backspace drops the last character, and on empty text stays empty; e.g. keys at 0 ms and
    // 2500 ms start a fresh text with the second key.
    if (key == QLatin1String("\b"))
        s = FSearchText.left(FSearchText.size() - 1);
    else if (FSearchText.size() < kMaksDlugoscWyszukiwania)
        s = FSearchText + key;
    SearchText(s);
}

void TQVLookupControl::SearchText(const QString& s) {
    DataSet* d = ListDataSet();
    if (!ListActive() || !d) return;
    // Without filtering the first prefix match is selected, and the search text takes that row's
    // own characters, e.g. typing "ab" over "Abc" stores "Ab".
    if (!FUseFilter) {
        if (!s.isEmpty()) {
            const int r = FindDisplayRow(s, true);
            if (r >= 0) {
                MoveListTo(r);
                SelectKeyValue(RowKey(r));
                FSearchText = RowDisplay(r).left(s.size());
            }
        } else {
            FSearchText.clear();
            // An empty search returns to the first row if the list has any.
            if (!d->isEmpty()) {
                MoveListTo(0);
                SelectKeyValue(RowKey(0));
            }
        }
        return;
    }
    // The typed case is kept for the filter while the uppercase copy is kept in FSearchText.
    FSearchTText = s;
    FSearchText = s.toUpper();
    // Empty text lifts the filter at once; a delay of zero or less filters now; otherwise the
    // timer restarts and the busy cursor is set only once.
    if (s.isEmpty()) {
        StopDelayFilter();
        try {
            d->setFiltered(false);
            FFilteredSet = nullptr;
        } catch (const Wyjatek& w) {
            KomunikatBledu(w.tekst(), QStringLiteral("Błąd"));
        }
    } else if (FDelayFilterTime <= 0) {
        DoFilter();
    } else {
        FDelayFilter->stop();
        if (!FStartCursor) {
            FStartCursor = true;
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        }
        FDelayFilter->start(FDelayFilterTime);
    }
    // With a delay the filter is not applied yet, so this selects the current row of the
    // unfiltered list.
    if (d->active() && !d->isEmpty()) SelectKeyValue(RowKey(d->currentRow()));
}

QString TQVLookupControl::FilterText(const QString& typed) const {
    QStringList czesci;
    const QString wzor = db::TekstDoLike(typed);
    for (Field* f : FListFields) {
        // Only String and Memo fields are searched, joined with OR; with none of them the result
        // is an empty string.
        if (f->dataType() != FieldType::String && f->dataType() != FieldType::Memo) continue;
        czesci << nazwaWFiltrze(f->fieldName()) + QStringLiteral(" LIKE '%") + wzor +
                      QStringLiteral("%'");
    }
    return czesci.join(QStringLiteral(" OR "));
}

void TQVLookupControl::DoFilter() {
    DataSet* d = ListDataSet();
    // An inactive list also stops a pending delay and the busy cursor.
    if (!ListActive() || !d) {
        StopDelayFilter();
        return;
    }
    bool ok = true;
    {
        Klepsydra klepsydra;
        // Controls are disabled while the filter changes and enabled again on both the success and
        // the failure path.
        d->disableControls();
        try {
            if (d->filtered()) d->setFiltered(false);
            FAppliedFilter = FilterText(FSearchTText);
            d->setFilter(FAppliedFilter);
            d->setFiltered(true);
            // Remembered so the destructor can remove this filter.
            FFilteredSet = d;
        } catch (const Wyjatek& w) {
            ok = false;
            d->enableControls();
            StopDelayFilter();
            KomunikatBledu(w.tekst(), QStringLiteral("Błąd"));
        }
        if (ok) d->enableControls();
    }
    if (!ok) return;
    if (!d->isEmpty()) SelectKeyValue(RowKey(d->currentRow()));
    // The display text follows the current row of the filtered list, or is empty when nothing
    // matched.
    FDisplayValue = d->isEmpty() ? QString() : RowDisplay(d->currentRow());
    StopDelayFilter();
    update();
}

void TQVLookupControl::StopDelayFilter() {
    FDelayFilter->stop();
    // The cursor is restored only if this control set it.
    if (FStartCursor) {
        FStartCursor = false;
        if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
}

void TQVLookupControl::ClearListFilter(DataSet* ds) {
    if (!ds) return;
    ds->disableControls();
    try {
        ds->setFilter(QString());
        ds->setFiltered(false);
    } catch (...) {
        // Controls are re-enabled before the rethrow so a failure does not leave the dataset
        // disabled.
        ds->enableControls();
        throw;
    }
    ds->enableControls();
}

// --- Drawing ------------------------------------------------------------------------------

Qt::Alignment TQVLookupControl::FieldAlignment(const Field& f) {
    return liczbowe(f.dataType()) ? Qt::AlignRight : Qt::AlignLeft;
}

int TQVLookupControl::FieldDisplayWidth(const Field& f) {
    // Widths are counted in characters: an explicit width wins, strings use their size or 20,
    // booleans 5, everything else 10.
    if (f.displayWidth > 0) return f.displayWidth;
    switch (f.dataType()) {
        case FieldType::String:
            return f.size() > 0 ? f.size() : 20;
        case FieldType::Boolean:
            return 5;
        case FieldType::DateTime:
            return 10;
        default:
            return 10;
    }
}

std::vector<KolumnaWiersza> TQVLookupControl::ColumnLayout(int width, bool lookupWidths) const {
    std::vector<KolumnaWiersza> kolumny;
    const int n = static_cast<int>(FListFields.size());
    if (n == 0) return kolumny;
    const int m = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const bool zTekstu = lookupWidths && !FDropDownLookupWidth.isEmpty();
    const QStringList szerokosci = FDropDownLookupWidth.split(QLatin1Char(';'));
    int x = 0;
    for (int i = 0; i < n; ++i) {
        int w;
        // The last column takes the rest of the width, and gets 0 when earlier columns already
        // overflow.
        if (i == n - 1) {
            w = std::max(0, width - x);
        } else {
            // Other columns get characters times the width of 'M' plus 4, e.g. 10 characters at 8
            // pixels give 84.
            w = FieldDisplayWidth(*FListFields[static_cast<size_t>(i)]) * m + 4;
            if (zTekstu) {
                bool ok = false;
                const int z = szerokosci.value(i).trimmed().toInt(&ok);
                // A DropDownLookupWidth entry is taken as pixels; a negative or unparseable entry
                // keeps the computed width.
                if (ok && z >= 0) w = z;
            }
        }
        kolumny.push_back({x, w});
        x += w;
    }
    return kolumny;
}

QColor TQVLookupControl::SeparatorColor() const {
    const QPalette& p = palette();
    // When Base and Button colours are equal the Mid colour is used so the line stays visible.
    return p.color(QPalette::Base) == p.color(QPalette::Button) ? p.color(QPalette::Mid)
                                                                : p.color(QPalette::Button);
}

void TQVLookupControl::DrawColumns(QPainter& p, const QRect& r, const QStringList& texts,
                                   const std::vector<Field*>& fields,
                                   const std::vector<KolumnaWiersza>& cols) const {
    const bool odPrawej = layoutDirection() == Qt::RightToLeft;
    const QPen pioro = p.pen();
    for (size_t i = 0; i < cols.size(); ++i) {
        const KolumnaWiersza& k = cols[i];
        // Columns starting past the right edge are skipped, and the last visible one is cut to
        // fit.
        if (k.x >= r.width()) break;
        const int szer = std::min(k.szerokosc, r.width() - k.x);
        QRect kom(odPrawej ? r.right() + 1 - k.x - szer : r.left() + k.x, r.top(), szer,
                  r.height());
        Qt::Alignment a =
            i < fields.size() && fields[i] ? FieldAlignment(*fields[i]) : Qt::AlignLeft;
        // Right-to-left mirrors the column positions and swaps left and right alignment.
        if (odPrawej)
            a = a == Qt::AlignRight ? Qt::AlignLeft : (a == Qt::AlignLeft ? Qt::AlignRight : a);
        QRect tekst = kom;
        // Padding is 3 pixels on the right for right-aligned text and 2 on the left for
        // left-aligned text.
        if (a == Qt::AlignRight)
            tekst.adjust(0, 0, -3, 0);
        else if (a == Qt::AlignLeft)
            tekst.adjust(2, 0, 0, 0);
        p.save();
        p.setClipRect(kom.intersected(r));
        p.setPen(pioro);
        p.drawText(tekst, static_cast<int>(a | Qt::AlignVCenter) | Qt::TextSingleLine,
                   texts.value(static_cast<int>(i)));
        p.restore();
        // A separator is drawn only between columns, and only after a column that fits entirely.
        if (i + 1 < cols.size() && k.x + k.szerokosc <= r.width()) {
            p.save();
            p.setPen(SeparatorColor());
            const int x = odPrawej ? kom.left() : kom.right();
            p.drawLine(x, r.top(), x, r.bottom());
            p.restore();
        }
    }
}

}  // namespace rpr
