// Writes a few records into the example registers' data files, through the
// program's own record operations.
//   fillexamples REPOSITORY

#include "records/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

struct Card
{
    const char *fields[10];  // UTF-8 here; stored in the code page
};

const Card Inventory[] = {
    {{"Perceuse-visseuse 18 V", "PV-18-2031", "12/03/2024", "Brico Centre", "Atelier, étagère 2", "Bon",
      "Deux batteries, chargeur dans la mallette", "1", "129.90", "perceuse.jpg,perceuse2.jpg"}},
    {{"Fauteuil de bureau", "FB-0412", "05/09/2022", "Mobilier Pro", "Bureau du premier", "Usé",
      "Accoudoirs à revisser", "2", "189.00", "fauteuil.jpg"}},
    {{"Ordinateur portable 14 pouces", "NB-14-7788", "20/01/2025", "InfoDirect", "Bureau du premier",
      "Très bon", "Garantie jusqu'en 2027", "1", "849.00", "portable.jpg"}},
    {{"Lampe d'architecte", "LA-300", "02/11/2021", "Lumière & Cie", "Atelier, établi", "Bon", "", "3",
      "34.50", "lampe.jpg"}},
    {{"Caisse à outils garnie", "CO-96", "15/06/2020", "Brico Centre", "Garage", "Bon",
      "96 pièces, manque la clé de 13", "1", "79.95", "caisse.jpg"}},
    {{"Escabeau 5 marches", "ES-5A", "08/04/2023", "Brico Centre", "Garage", "Neuf", "", "1", "64.00",
      "escabeau.jpg"}},
};

const Card Cellar[] = {
    {{"Château des Fiches", "BX-2018-01", "2018", "Bordeaux rouge", "Casier A, rang 1", "À boire dès 2026",
      "Caisse bois de 6", "1", "147.00", "bordeaux.jpg,bordeaux2.jpg"}},
    {{"Domaine du Registre", "BG-2020-03", "2020", "Bourgogne rouge", "Casier A, rang 2", "À garder",
      "Pinot noir, 3 bouteilles", "1", "84.00", "bourgogne.jpg"}},
    {{"Champagne brut", "CH-NV-02", "sans année", "Champagne", "Casier B, rang 1", "Prêt",
      "Pour les fêtes", "2", "32.50", "champagne.jpg"}},
    {{"Riesling grand cru", "AL-2021-07", "2021", "Alsace blanc", "Casier B, rang 3", "Prêt", "", "1",
      "96.00", "alsace.jpg"}},
    {{"Rosé de Provence", "PR-2024-11", "2024", "Provence rosé", "Casier C, rang 1", "Prêt",
      "À boire dans l'année", "1", "57.00", "rose.jpg"}},
};

template <size_t N>
bool Fill(const QString &folder, const Card (&cards)[N])
{
    QFile::remove(folder + QStringLiteral("/VORNIKEL.DON"));
    QFile::remove(folder + QStringLiteral("/VORNIKEL.IMP"));
    DataFiles files;
    OpenDataFiles(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    InitialiseDataFiles(files);
    for (size_t r = 0; r < N; ++r) {
        RecordData data;
        for (int f = 0; f < 10; ++f)
            data.Fields[f] = QString::fromUtf8(cards[r].fields[f]);
        WriteRecord(files, int(r), data);
    }
    FlushDataFiles(files);
    CloseDataFiles(files);
    std::printf("%s: %zu fiches\n", qPrintable(folder), N);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    Fill(root + QStringLiteral("/examples/inventaire"), Inventory);
    Fill(root + QStringLiteral("/examples/collection"), Cellar);
    return 0;
}
