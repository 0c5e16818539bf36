// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/csv.h"

namespace {

QString CsvField(const QString &field)
{
    // A field is quoted only if it holds the separator, a quote or a line break; any other text is
    // written as it stands.
    const bool quoted = field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
                        || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
    if (!quoted)
        return field;
    QString doubled = field;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

} // namespace

QByteArray CsvByteOrderMark()
{
    // These are the three UTF-8 bytes of U+FEFF, written once before the first row.
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

QByteArray CsvRow(const QStringList &fields)
{
    QStringList cells;
    for (const QString &field : fields)
        cells.append(CsvField(field));
    // Example: the fields «a;b» and «x» give the row "a;b";x followed by CR LF.
    return (cells.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8();
}
