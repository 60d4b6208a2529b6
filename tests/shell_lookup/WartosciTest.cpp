/*
 * Checks how the lookup combo reads and writes its key: showing the taxpayer row for the
 * register's key and writing a chosen key back, holding a value without writing when the register
 * cannot be edited, how an empty choice is stored, choosing by displayed text, lookup-field mode,
 * text handlers, Esc restoring the entry value, the row format, and leaving an edited taxpayer in
 * place. Assertions look at the register field, the combo's texts and how often OnChange fired.
 */
#include "LookupFixture.h"

using namespace rpr;
using namespace rpr::test;
using rpr::db::DataSet;
using rpr::db::DataSetState;
using rpr::db::DataSource;
using rpr::db::FieldType;

TEST_F(LookupTest, PokazujeWierszPolaIZapisujeWybranyKlucz) {
    TQVDBLookupCombo* c = combo();
    int zmiany = 0;
    c->OnChange = [&] { ++zmiany; };
    // Value is the key as a string; KeyValue is the same key as a string variant.
    EXPECT_EQ(c->Value(), QStringLiteral("1"));
    EXPECT_EQ(c->Text(), QStringLiteral("Żak Sp. z o.o."));
    EXPECT_EQ(c->DisplayValue(), QStringLiteral("Żak Sp. z o.o."));
    EXPECT_EQ(c->KeyValue(), QVariant(QStringLiteral("1")));

    // Moving the register moves the shared taxpayer dataset to the new key and fires OnChange
    // once.
    kasy.last();  // a register of taxpayer 2: the shared list follows the key
    EXPECT_EQ(c->Text(), QStringLiteral("ABC Handel"));
    EXPECT_EQ(biezacaFirma(), 2);
    EXPECT_EQ(zmiany, 1);

    // Choosing a value puts the register into Edit, writes the key and fires OnChange again.
    c->setValue(QStringLiteral("3"));
    EXPECT_EQ(kasy.state(), DataSetState::Edit);
    EXPECT_EQ(podatnikKasy().toInt(), 3);
    EXPECT_EQ(c->Text(), QStringLiteral("Łan i Syn"));
    EXPECT_EQ(zmiany, 2);
    kasy.post();
    // The record edited is the last register, Id 3, so the posted key is read back from the
    // database.
    EXPECT_EQ(sql(QStringLiteral("SELECT PodatnikID FROM kasy WHERE Id = 3")).toInt(), 3);

    // An integer variant is accepted as well as a string key.
    c->setKeyValue(QVariant(2));
    EXPECT_EQ(podatnikKasy().toInt(), 2);
    EXPECT_EQ(c->DisplayValue(), QStringLiteral("ABC Handel"));
}

TEST_F(LookupTest, BezMozliwosciZapisuWartoscJestTylkoTrzymana) {
    const std::vector<std::pair<const char*, std::function<void(TQVDBLookupCombo*)>>> przypadki = {
        {"source without auto edit", [&](TQVDBLookupCombo*) { srcKasy.autoEdit = false; }},
        {"read-only dataset", [&](TQVDBLookupCombo*) { kasy.readOnly_ = true; }},
        {"read-only control", [&](TQVDBLookupCombo* c) { c->setReadOnly(true); }},
    };
    // Every case first resets both flags and the register position, since the previous case
    // changed them.
    for (const auto& [opis, ustaw] : przypadki) {
        SCOPED_TRACE(opis);
        srcKasy.autoEdit = true;
        kasy.readOnly_ = false;
        kasy.first();
        TQVDBLookupCombo* c = combo();
        int zmiany = 0;
        c->OnChange = [&] { ++zmiany; };
        ustaw(c);
        // The chosen value is only held by the combo: the register stays in Browse with its old
        // key, yet the text shows the new row and OnChange still fires.
        c->setValue(QStringLiteral("4"));
        EXPECT_EQ(kasy.state(), DataSetState::Browse);
        EXPECT_EQ(podatnikKasy().toInt(), 1);
        EXPECT_EQ(c->Value(), QStringLiteral("4"));
        EXPECT_EQ(c->Text(), QStringLiteral("Zebra 'Kwiaciarnia'"));
        EXPECT_EQ(zmiany, 1);
        kasy.next();  // the next record shows its own value again
        EXPECT_EQ(c->Value(), QStringLiteral("1"));
        delete c;
    }
    srcKasy.autoEdit = true;
    kasy.readOnly_ = false;
}

TEST_F(LookupTest, PustaWartoscZapisanaJakoNullLubTekst) {
    // A text key: orders point at a taxpayer code.
    DataSet zlecenia;
    zlecenia.setConnection(&db.conn());
    zlecenia.setCommandText(QStringLiteral("SELECT Id, Opis FROM zlec_kasy ORDER BY Id"));
    zlecenia.open();
    DataSource srcZlecenia(nullptr, &zlecenia);
    struct Przypadek {
        QString emptyValue;
        bool emptyStrIsNull;
        bool poleNull;
        QString tekstPola;
        bool kluczNull;
    };
    // A null EmptyValue is written as null only with EmptyStrIsNull, otherwise as an empty string;
    // a non-empty EmptyValue such as "-" is written as text even with EmptyStrIsNull.
    const Przypadek przypadki[] = {
        {QString(), true, true, QString(), true},
        {QString(), false, false, QString(), false},
        {QStringLiteral("-"), true, false, QStringLiteral("-"), false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.emptyValue.toStdString() + (p.emptyStrIsNull ? " null" : " text"));
        auto* c = new TQVDBLookupCombo(&okno);
        c->setEmptyValue(p.emptyValue);
        c->setEmptyStrIsNull(p.emptyStrIsNull);
        c->setDataSource(&srcZlecenia);
        c->setDataField(QStringLiteral("Opis"));
        c->setLookupSource(&srcFirmy);
        c->setLookupField(QStringLiteral("Kodfirmy"));
        c->setLookupDisplay(QStringLiteral("Nazwa"));
        // Keyed on the code field, so the key is text rather than a number.
        c->setKeyValue(QStringLiteral("ABC"));
        EXPECT_EQ(c->Text(), QStringLiteral("ABC Handel"));
        c->setKeyValue(QVariant());
        const auto& opis = zlecenia.fieldByName(QStringLiteral("Opis"));
        EXPECT_EQ(opis.isNull(), p.poleNull);
        EXPECT_EQ(opis.asString(), p.tekstPola);
        EXPECT_EQ(c->KeyValue().isNull(), p.kluczNull);
        if (!p.kluczNull) {
            EXPECT_EQ(c->KeyValue().toString(), p.emptyValue);
        }
        // Cancelling drops the edit, so each case starts from the stored row.
        zlecenia.cancel();
        delete c;
    }
}

TEST_F(LookupTest, DisplayValueWybieraWierszOTymTekscie) {
    TQVDBLookupCombo* c = combo();
    c->setDisplayEmpty(QStringLiteral("(brak)"));
    // The row whose displayed text matches is chosen and its key, 2, is written.
    c->setDisplayValue(QStringLiteral("ABC Handel"));
    EXPECT_EQ(podatnikKasy().toInt(), 2);
    EXPECT_EQ(c->Text(), QStringLiteral("ABC Handel"));

    int zmiany = 0;
    c->OnChange = [&] { ++zmiany; };
    // Text matching no row writes nothing, empties the value, shows the display-empty text and
    // still counts as one change.
    c->setDisplayValue(QStringLiteral("Nie ma takiej firmy"));
    EXPECT_EQ(podatnikKasy().toInt(), 2);  // nothing is written for a text of no row
    EXPECT_EQ(c->Value(), QString());
    EXPECT_EQ(c->Text(), QStringLiteral("(brak)"));
    EXPECT_EQ(zmiany, 1);
}

TEST_F(LookupTest, TrybPolaOdnosnika) {
    DataSet kasyZPodatnikiem;
    kasyZPodatnikiem.setConnection(&db.conn());
    kasyZPodatnikiem.setCommandText(QStringLiteral("SELECT Id, PodatnikID FROM kasy ORDER BY Id"));
    // Defines Podatnik as a lookup field: PodatnikID is matched to the taxpayer Id and the name is
    // shown.
    kasyZPodatnikiem.addLookupField(QStringLiteral("Podatnik"), FieldType::String, &firmy,
                                    QStringLiteral("PodatnikID"), QStringLiteral("Id"),
                                    QStringLiteral("Nazwa"));
    kasyZPodatnikiem.open();
    DataSource src(nullptr, &kasyZPodatnikiem);
    TQVDBLookupCombo c(&okno);
    c.setLookupDisplay(QStringLiteral("Kodfirmy"));
    c.setDataSource(&src);
    c.setDataField(QStringLiteral("Podatnik"));
    // Bound to a lookup field, the combo takes its list from the field's definition: no source of
    // its own, and the name comes first even though the display was set to the code.
    EXPECT_TRUE(c.LookupMode());
    EXPECT_EQ(c.LookupSource(), nullptr);
    ASSERT_EQ(c.ListFields().size(), 2u);
    EXPECT_EQ(c.ListFields()[0]->fieldName(), QStringLiteral("Nazwa"));
    EXPECT_EQ(c.Text(), QStringLiteral("Żak Sp. z o.o."));
    // Choosing a value writes the key field PodatnikID, and the lookup field follows it.
    c.setValue(QStringLiteral("3"));
    EXPECT_EQ(kasyZPodatnikiem.fieldByName(QStringLiteral("PodatnikID")).asInteger(), 3);
    EXPECT_EQ(c.Text(), QStringLiteral("Łan i Syn"));
    EXPECT_EQ(kasyZPodatnikiem.fieldByName(QStringLiteral("Podatnik")).asString(),
              QStringLiteral("Łan i Syn"));
}

TEST_F(LookupTest, TekstPolaPrzechodziPrzezJegoObsluge) {
    // A text handler on the shown field also shapes the combo's text.
    firmy.fieldByName(QStringLiteral("Nazwa")).onGetText = [](rpr::db::Field&, QString& t, bool) {
        t = t.toUpper();
    };
    TQVDBLookupCombo* c = combo();
    EXPECT_EQ(c->Text(), QStringLiteral("ŻAK SP. Z O.O."));
}

TEST_F(LookupTest, EscPrzywracaWartoscZWejscia) {
    TQVDBLookupCombo* c = combo();
    pokaz(c);
    ASSERT_TRUE(c->hasFocus());
    // Two Down presses from taxpayer 1 write 3 straight into the register.
    klawisz(c, Qt::Key_Down);
    klawisz(c, Qt::Key_Down);
    EXPECT_EQ(podatnikKasy().toInt(), 3);
    // Esc puts back the value from entering the combo and leaves the key unaccepted.
    const bool przyjety = klawisz(c, Qt::Key_Escape);
    EXPECT_EQ(podatnikKasy().toInt(), 1);
    EXPECT_EQ(c->Text(), QStringLiteral("Żak Sp. z o.o."));
    EXPECT_FALSE(przyjety);  // the window's own Esc follows

    // With reset off, Down from 1 writes 2 and Esc keeps it.
    c->setEscapeKeyReset(false);
    klawisz(c, Qt::Key_Down);
    klawisz(c, Qt::Key_Escape);
    EXPECT_EQ(podatnikKasy().toInt(), 2);

    // After a post the posted value is the one Esc goes back to.
    c->setEscapeKeyReset(true);
    kasy.post();
    klawisz(c, Qt::Key_Down);
    klawisz(c, Qt::Key_Escape);
    EXPECT_EQ(podatnikKasy().toInt(), 2);
}

TEST_F(LookupTest, FormatWierszaJestSprawdzany) {
    TQVDBLookupCombo* c = combo();
    c->setDisplayAllFields(true);
    // Delimited style with all fields joins them with a comma and a space; changing the delimiter
    // keeps the space.
    c->setListStyle(TLookupListStyle::lsDelimited);
    EXPECT_EQ(c->Text(), QStringLiteral("ŻAK, Żak Sp. z o.o."));
    c->setFieldsDelimiter(QLatin1Char(';'));
    EXPECT_EQ(c->Text(), QStringLiteral("ŻAK; Żak Sp. z o.o."));

    struct Przypadek {
        QString format;
        QString blad;  // empty: accepted
        QString tekst;
    };
    // Only %s and %S are accepted; any other conversion or a bare percent sign throws with the
    // message given.
    const Przypadek przypadki[] = {
        {QStringLiteral("%s (%s)"), {}, QStringLiteral("ŻAK (Żak Sp. z o.o.)")},
        {QStringLiteral("%S: %s"), {}, QStringLiteral("ŻAK: Żak Sp. z o.o.")},
        {QStringLiteral("%d %s"), QStringLiteral("Invalid format: '%d' not allowed"), {}},
        {QStringLiteral("%s %x"), QStringLiteral("Invalid format: '%x' not allowed"), {}},
        {QStringLiteral("%s 100%"), QStringLiteral("Invalid format: % not allowed"), {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.format.toStdString());
        // Set before each case so a rejected format can be shown to leave the previous one in
        // place.
        c->setLookupFormat(QStringLiteral("[%s]"));
        if (p.blad.isEmpty()) {
            c->setLookupFormat(p.format);
            EXPECT_EQ(c->Text(), p.tekst);
            continue;
        }
        try {
            c->setLookupFormat(p.format);
            ADD_FAILURE() << "accepted";
        } catch (const Wyjatek& w) {
            EXPECT_EQ(w.tekst(), p.blad);
        }
        EXPECT_EQ(c->LookupFormat(), QStringLiteral("[%s]"));
    }
    // More places than shown fields: the format goes.
    c->setLookupFormat(QStringLiteral("%s %s %s"));
    EXPECT_EQ(c->LookupFormat(), QString());
    EXPECT_EQ(c->Text(), QStringLiteral("ŻAK; Żak Sp. z o.o."));
}

TEST_F(LookupTest, EdytowanaListaNieJestPrzesuwana) {
    TQVDBLookupCombo* c = combo();
    // The taxpayer dataset is in Edit with an unposted change when the register moves.
    firmy.edit();
    firmy.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Żak i Córka"));
    kasy.last();  // the combo shows taxpayer 2 without moving the taxpayer being edited
    EXPECT_EQ(c->Text(), QStringLiteral("ABC Handel"));
    EXPECT_EQ(firmy.state(), DataSetState::Edit);
    EXPECT_EQ(biezacaFirma(), 1);
    // Cancelling leaves the stored name as it was before the edit.
    firmy.cancel();
    EXPECT_EQ(sql(QStringLiteral("SELECT Nazwa FROM TFirmy WHERE Id = 1")).toString(),
              QStringLiteral("Żak Sp. z o.o."));
}
