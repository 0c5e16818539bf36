// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a few records into the example registers' data files, through the
// program's own record operations.
//   fillexamples REPOSITORY

#include "register/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The ten strings map by index onto RecordData::Fields 0–9.
struct Card
{
    const char *fields[10];  // UTF-8 here; stored in the code page
};

// Columns: name, reference, purchase date (day/month/year), supplier, location, condition, notes,
// quantity, price with a decimal point, and photo file names separated by commas with no spaces.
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

// Vin, millésime, bouteilles, appellation, couleur et cépages, emplacement,
// notes, quantité, valeur du lot, photos.
const Card Cellar[] = {
    {{"Château des Fiches", "2015", "6", "Bordeaux supérieur", "Rouge, merlot et cabernet", "Casier A, rangée 1",
      "Caisse bois de 6, à boire avant 2030", "1", "147.00", "bordeaux.jpg,bordeaux2.jpg,casier.jpg"}},
    {{"Domaine du Registre", "2018", "3", "Bourgogne", "Rouge, pinot noir", "Casier A, rangée 2",
      "Fruits rouges, à garder", "1", "84.00", "bourgogne.jpg"}},
    {{"Champagne brut", "sans année", "2", "Champagne", "Blanc, chardonnay et pinot", "Casier B, rangée 1",
      "Pour les fêtes", "2", "32.50", "champagne.jpg"}},
    {{"Riesling grand cru", "2020", "4", "Alsace grand cru", "Blanc, riesling", "Casier B, rangée 3",
      "Sec et minéral", "1", "96.00", "alsace.jpg"}},
    {{"Côtes-de-provence", "2022", "6", "Côtes de Provence", "Rosé, grenache et cinsault", "Casier C, rangée 1",
      "À boire dans l'année", "1", "57.00", "rose.jpg"}},
};

// Removes the register's two VORNIKEL files, then opens, initialises, writes, flushes and closes
// in that order. The number of cards N comes from the array type, so adding an entry needs no
// other change. The results of the data file calls are not checked, and true is returned whatever
// they do.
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
        // Each card's position in the array is its record number, starting at 0.
        WriteRecord(files, int(r), data);
    }
    FlushDataFiles(files);
    CloseDataFiles(files);
    std::printf("%s: %zu fiches\n", qPrintable(folder), N);
    return true;
}

} // namespace

// The repository root is the first argument, decoded in the local 8-bit encoding, or the current
// directory if none is given. Fill's results are ignored and the exit code is always 0.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    Fill(root + QStringLiteral("/examples/inventaire"), Inventory);
    Fill(root + QStringLiteral("/examples/collection"), Cellar);
    return 0;
}
