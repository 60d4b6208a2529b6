// Shows a window with an open multi-column lookup combo with a header row, a closed one showing
// all its fields and a standalone list; with a file name as the argument it saves the screen
// there and ends ("zamkniete" as the second argument leaves the combo closed).

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/FixtureDb.h"

using namespace rpr;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // FixtureDb supplies the connection all three lookups share. Six companies are inserted, and
    // the query below sorts them by name with the PL collation.
    test::FixtureDb db;
    db.conn().executeScript(
        QStringLiteral("INSERT INTO TFirmy (Kodfirmy, Nazwa, Nip, Aktywny) VALUES "
                       "('KOW', 'Kowalski Jan Sklep Spożywczy', '7751001452', 1), "
                       "('ŚWI', 'Świątek i Wspólnicy Sp.j.', '5213017228', 1), "
                       "('PIE', 'Piekarnia \"Pod Kłosem\"', '8992367273', 1), "
                       "('MAŁ', 'Małgorzata Nowak Apteka', '9542389560', 1), "
                       "('ĆMA', 'Ćma Bar Mleczny', '6762447163', 1), "
                       "('ŹRÓ', 'Źródełko s.c.', '5252344078', 1);"));

    db::DataSet firmy;
    firmy.setConnection(&db.conn());
    firmy.setCommandText(
        QStringLiteral("SELECT Id, Kodfirmy, Nazwa, Nip FROM TFirmy ORDER BY Nazwa COLLATE PL"));
    // The field hooks are registered before open() so they are in place as the fields appear. Code
    // and name get a label and a width, Nip only a label.
    firmy.onFieldCreated(QStringLiteral("Kodfirmy"), [](db::Field& f) {
        f.displayLabel = QStringLiteral("Kod");
        f.displayWidth = 6;
    });
    firmy.onFieldCreated(QStringLiteral("Nazwa"), [](db::Field& f) {
        f.displayLabel = QStringLiteral("Nazwa podatnika");
        f.displayWidth = 22;
    });
    firmy.onFieldCreated(QStringLiteral("Nip"),
                         [](db::Field& f) { f.displayLabel = QStringLiteral("NIP"); });
    firmy.open();
    db::DataSet kasy;
    kasy.setConnection(&db.conn());
    kasy.setCommandText(QStringLiteral("SELECT Id, NrUnikatowy, PodatnikID FROM kasy ORDER BY Id"));
    kasy.open();
    // Both data sources have no parent and live on main's stack until app.exec() returns.
    db::DataSource srcFirmy(nullptr, &firmy);
    db::DataSource srcKasy(nullptr, &kasy);

    QWidget okno;
    okno.setWindowTitle(QStringLiteral("Kasa"));
    auto* uklad = new QFormLayout(&okno);
    auto* nr = new QLineEdit(QStringLiteral("ABC12345678"), &okno);
    uklad->addRow(QStringLiteral("Nr unikatowy:"), nr);

    auto* podatnik = new TQVDBLookupCombo(&okno);
    podatnik->setObjectName(QStringLiteral("DBLookupComboPodatnikEdit"));
    podatnik->setDataSource(&srcKasy);
    podatnik->setDataField(QStringLiteral("PodatnikID"));
    podatnik->setLookupSource(&srcFirmy);
    podatnik->setLookupField(QStringLiteral("Id"));
    // Three display columns; index 1 names Nazwa, the second listed field counting from zero.
    podatnik->setLookupDisplay(QStringLiteral("Kodfirmy;Nazwa;Nip"));
    podatnik->setLookupDisplayIndex(1);
    podatnik->setDisplayFieldsHeader(true);
    // Gives widths for the first two columns, code and name; the third entry, for Nip, is left
    // empty.
    podatnik->setDropDownLookupWidth(QStringLiteral("70;260;"));
    podatnik->setDropDownWidth(440);
    podatnik->setDropDownCount(10);
    podatnik->setUseFilter(true);
    uklad->addRow(QStringLiteral("Podatnik:"), podatnik);

    auto* wszystkie = new TQVDBLookupCombo(&okno);
    wszystkie->setLookupSource(&srcFirmy);
    wszystkie->setLookupField(QStringLiteral("Id"));
    wszystkie->setLookupDisplay(QStringLiteral("Kodfirmy;Nazwa"));
    wszystkie->setDisplayAllFields(true);
    // Selects the company whose Id is 2, whichever row the insert gave that id.
    wszystkie->setValue(QStringLiteral("2"));
    uklad->addRow(QStringLiteral("Wszystkie pola:"), wszystkie);

    auto* lista = new TQVDBLookupList(&okno);
    lista->setLookupSource(&srcFirmy);
    lista->setLookupField(QStringLiteral("Id"));
    lista->setLookupDisplay(QStringLiteral("Kodfirmy;Nazwa"));
    lista->setDisplayEmpty(QStringLiteral("(brak)"));
    // Gives room for six items plus 4: an item height of 16 gives a minimum of 100.
    lista->setMinimumHeight(6 * lista->ItemHeight() + 4);
    uklad->addRow(QStringLiteral("Lista:"), lista);

    okno.resize(520, 300);
    okno.move(40, 40);
    okno.show();
    okno.activateWindow();
    podatnik->setFocus();

    // Unless the second argument is zamkniete, the first combo drops down 500 ms after the event
    // loop starts, once the window is shown and the combo focused.
    if (argc < 3 || QString::fromLocal8Bit(argv[2]) != QLatin1String("zamkniete"))
        QTimer::singleShot(500, podatnik, [podatnik] { podatnik->DropDown(); });
    if (argc > 1) {
        const QString plik = QString::fromLocal8Bit(argv[1]);
        // Grabs 1500 ms after start, after the 500 ms dropdown; grabWindow(0) captures the whole
        // primary screen. Quitting then makes app.exec() return.
        QTimer::singleShot(1500, &app, [plik] {
            QApplication::primaryScreen()->grabWindow(0).save(plik);
            QApplication::quit();
        });
    }
    return app.exec();
}
