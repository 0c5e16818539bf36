// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/cards.h"

#include "register/history.h"

#include "register/emptyrecord.h"
#include "register/photolist.h"

#include <QLocale>

namespace {

// Data match when the mark and all FieldsPerRecord fields are equal; ReadCards reuses a previous
// card only on such a match, so a reused card also keeps its Changed time.
bool SameData(const RecordData &a, const RecordData &b)
{
    if (a.Mark != b.Mark)
        return false;
    for (int f = 0; f < FieldsPerRecord; ++f)
        if (a.Fields[f] != b.Fields[f])
            return false;
    return true;
}

// Works out once per read what the list filters and sorts by: the search forms of the first
// FilteredFields fields, the amount and the price. Field numbers are 1-based, hence the minus one.
Card MakeCard(int record, const RecordData &data, const QLocale &language)
{
    Card card;
    card.Record = record;
    card.Data = data;
    card.Empty = RecordDataIsEmpty(data);
    for (int f = 0; f < FilteredFields; ++f)
        card.Upper[f] = SearchForm(data.Fields[f], language);
    const QString &quantity = data.Fields[QuantityField - 1];
    const QString &price = data.Fields[AmountField - 1];
    // A price that begins with a blank leaves the card out of the total, so AmountText shows
    // nothing for it, though Amount is still worked out.
    card.Counted = !price.startsWith(QLatin1Char(' '));
    AddToTotal(card.Amount, quantity, price);
    card.Price = LeadingNumber(price);
    return card;
}

} // namespace

// `changed` starts true when the count differs from RecordCount, as with an empty `previous` on
// the first read. Each card is matched only with the card at the same index in `previous`. A
// rebuilt card has an invalid Changed until ReadLastChanges fills it.
std::vector<Card> ReadCards(const DataFiles &files, const std::vector<Card> &previous, bool *changed)
{
    *changed = previous.size() != size_t(RecordCount);
    const std::vector<RecordData> records = ReadRecords(files, 0, RecordCount);
    // Read once per call and used for every card's search forms.
    const QLocale language = QLocale::system();
    std::vector<Card> cards;
    cards.reserve(records.size());
    for (int r = 0; r < int(records.size()); ++r) {
        if (r < int(previous.size()) && SameData(previous[size_t(r)].Data, records[size_t(r)]))
            cards.push_back(previous[size_t(r)]);
        else {
            cards.push_back(MakeCard(r, records[size_t(r)], language));
            *changed = true;
        }
    }
    return cards;
}

// All-ASCII upper-case text is returned as it is, with no normalization. Otherwise the decomposed
// form (NFD) splits each accent into a non-spacing mark, which is dropped. For example "Très"
// becomes "TRÈS", then "TRE", the grave mark and "S", then "TRES". Œ (U+0152) and Æ (U+00C6) do
// not decompose, so they are written out.
QString SearchForm(const QString &text, const QLocale &language)
{
    const QString upper = language.toUpper(text);
    bool plain = true;
    for (QChar c : upper)
        plain = plain && c.unicode() < 0x80;
    if (plain)
        return upper;
    QString folded;
    folded.reserve(upper.size());
    for (QChar c : upper.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x0152))
            folded += QLatin1String("OE");
        else if (c == QChar(0x00C6))
            folded += QLatin1String("AE");
        else
            folded += c;
    }
    return folded;
}

bool CardIsOfKind(const Card &card, CardKind kind)
{
    const QString &photos = card.Data.Fields[PhotoField - 1];
    // A photo list without a file name in it names no photo.
    const bool noPhoto = !photos.contains(QLatin1Char('.')) || SplitPhotoList(photos).value(0).isEmpty();
    // Blanks alone count as no price, and the same holds for the quantity below.
    const bool noPrice = card.Data.Fields[AmountField - 1].trimmed().isEmpty();
    const bool noQuantity = card.Data.Fields[QuantityField - 1].trimmed().isEmpty();
    switch (kind) {
    case CardKind::All:
        return true;
    case CardKind::Incomplete:
        return noPhoto || noPrice || noQuantity;
    case CardKind::WithoutPhoto:
        return noPhoto;
    case CardKind::WithoutPrice:
        return noPrice;
    case CardKind::WithoutQuantity:
        return noQuantity;
    }
    return true;
}

bool CardHolds(const Card &card, const QString &wanted)
{
    // Case-sensitive because both sides are already in SearchForm.
    for (const QString &text : card.Upper)
        if (text.contains(wanted, Qt::CaseSensitive))
            return true;
    return false;
}

QString AmountText(const Card &card)
{
    return card.Counted ? FrenchAmount(TotalText(card.Amount)).trimmed() : QString();
}

QString TotalLine(const QString &prefix, const TotalSum &sum)
{
    return prefix + FrenchAmount(TotalText(sum));
}

// Cards and times are paired by index, up to the shorter of the two. `changed` is only ever set
// here, never cleared.
void ReadLastChanges(const DataFiles &files, std::vector<Card> &cards, bool *changed)
{
    const std::vector<QDateTime> times = LastChanged(files);
    for (size_t r = 0; r < cards.size() && r < times.size(); ++r) {
        if (cards[r].Changed == times[r])
            continue;
        cards[r].Changed = times[r];
        *changed = true;
    }
}

QString ChangedText(const Card &card)
{
    // Stored times are turned into local time before they are formatted.
    return card.Changed.isValid() ? card.Changed.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}
