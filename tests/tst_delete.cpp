// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/constants.h"
#include "testsupport.h"

#include "platform/testhooks.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace TestSupport;

// Delete in clear mode with its spare record and Restore, delete in shift
// mode, checked through the bytes of the data file and the print-mark file.
class DeleteTest : public QObject
{
    Q_OBJECT

private:
    // Photo files with distinct colours, told apart through ShownPhoto.
    const QList<PhotoFixture> Photos = {{"PHOTO.JPG", Qt::white}, {"a.jpg", Qt::red}, {"b.jpg", Qt::green}};

    // Bytes of both files as read from disk, split by record and by mark.
    struct Register
    {
        QByteArray Data;
        QByteArray Marks;
        QByteArray Record(int r) const { return RecordBytes(Data, r); }
        // A mark takes MarkSlotLength bytes, and record r's mark starts at r * MarkSlotLength.
        QByteArray Mark(int r) const { return Marks.mid(r * MarkSlotLength, MarkSlotLength); }
    };

    // Overwrites one slot. Field numbers start at 1, so field 1 of record r starts at r *
    // RecordLength.
    static void Put(QByteArray &data, int record, int field, const QByteArray &textCp1252)
    {
        data.replace(qsizetype(record) * RecordLength + (field - 1) * SlotLength, SlotLength, SlotFor(textCp1252));
    }

    // A stored mark is its value in the first byte, followed by a zero byte.
    static QByteArray MarkBytes(int mark) { return QByteArray(1, char(mark)) + QByteArray(1, '\0'); }

    // Records 0 to 399 named "fiche r", each worth 1 in the total, every third
    // one marked; records 3 and 6 have two photos; the spare record holds an
    // old backup.
    Register MakeRegister(const RegisterFolder &folder, bool oldBackup = true) const
    {
        // RecordCount + 1 records, the last being SpareRecord, all blank and unmarked to start.
        Register reg{BlankRecordBytes().repeated(RecordCount + 1), QByteArray((RecordCount + 1) * MarkSlotLength, '\0')};
        for (int r = 0; r < RecordCount; ++r) {
            Put(reg.Data, r, 1, "fiche " + QByteArray::number(r));
            Put(reg.Data, r, AmountField, "1");
            // Records 0, 3, …, 399 are marked: 134 records in all.
            if (r % 3 == 0)
                reg.Marks[r * MarkSlotLength] = 1;
        }
        Put(reg.Data, 3, PhotoField, "a.jpg,b.jpg");
        Put(reg.Data, 6, PhotoField, "a.jpg,b.jpg");
        // Gives the spare record some content, so a test can see a clear replace it.
        if (oldBackup)
            Put(reg.Data, SpareRecord, 1, "ancienne sauvegarde");
        folder.Write("VORNIKEL.DON", reg.Data);
        folder.Write("VORNIKEL.IMP", reg.Marks);
        WritePhotos(folder, Photos);
        return reg;
    }

    static Register Stored(const RegisterFolder &folder)
    {
        return {folder.Read("VORNIKEL.DON"), folder.Read("VORNIKEL.IMP")};
    }

private slots:
    void init() { Platform::ResetTestHooks(); }

    void clearThenRestoreBringsBackWhatTheWindowShowed()
    {
        RegisterFolder folder;
        const Register before = MakeRegister(folder);
        auto window = StartWindow();
        // Record 3 (shown as 4), with its second photo chosen.
        window->HScroll1->setValue(3);
        window->HScroll2->setValue(1);
        // An unsaved edit, which the clear must save into the spare record along with the rest of
        // record 3.
        TypeInto(window->Text[1], "modifiée");
        QByteArray edited = before.Record(3);
        // The expected spare: record 3 with field 1 in Windows-1252, é as 0xe9. Record 0 is used
        // because edited holds a single record.
        Put(edited, 0, 1, "modifi\xe9" "e");

        QTest::mouseClick(window->Efface, Qt::LeftButton);
        Register after = Stored(folder);
        // Clearing blanks record 3 and its mark, and moves the edited record and its mark 1 into
        // the spare.
        QCOMPARE(after.Record(3), BlankRecordBytes());
        QCOMPARE(after.Mark(3), MarkBytes(0));
        QCOMPARE(after.Record(SpareRecord), edited);
        QCOMPARE(after.Mark(SpareRecord), MarkBytes(1));
        QCOMPARE(window->Text[1]->text(), QString());
        QCOMPARE(window->Text[QuantityField]->text(), QStringLiteral("1"));
        QVERIFY(!window->ImpYN->isChecked());
        // 400 records worth 1 each, less the cleared one, give 399.
        QCOMPARE(window->Total->text(), QStringLiteral("$ 399.00"));
        QCOMPARE(ShownPhoto(*window, Photos), QStringLiteral("PHOTO.JPG"));
        // The photo list and its bar are still the cleared record's.
        QVERIFY(window->HScroll2->isVisible());
        QCOMPARE(window->HScroll2->value(), 1);
        QCOMPARE(window->PhotoList, QStringList({"a.jpg", "b.jpg"}));
        QCOMPARE(window->Record->text(), QStringLiteral("4"));

        // Typed after the clear, so Restore drops this edit.
        TypeInto(window->Text[2], "perdue");
        QTest::mouseClick(window->Restore, Qt::LeftButton);
        after = Stored(folder);
        // Restore writes the spare back into record 3 with mark 1 and leaves the spare as it is.
        // The photo bar returns to the first photo, and the total returns to 400.
        QCOMPARE(after.Record(3), edited);
        QCOMPARE(after.Mark(3), MarkBytes(1));
        QCOMPARE(after.Record(SpareRecord), edited);
        QCOMPARE(window->Text[1]->text(), QStringLiteral("modifiée"));
        QVERIFY(window->ImpYN->isChecked());
        QCOMPARE(window->Total->text(), QStringLiteral("$ 400.00"));
        QCOMPARE(ShownPhoto(*window, Photos), QStringLiteral("a.jpg"));
        QCOMPARE(window->HScroll2->value(), 0);
    }

    void restoreCopiesOnlyTheLastClearedRecord()
    {
        RegisterFolder folder;
        const Register before = MakeRegister(folder);
        auto window = StartWindow();
        window->HScroll1->setValue(1);
        QTest::mouseClick(window->Efface, Qt::LeftButton);
        window->HScroll1->setValue(2);
        QTest::mouseClick(window->Efface, Qt::LeftButton);
        // The second clear replaces the spare, which now holds record 2, not record 1.
        QCOMPARE(Stored(folder).Record(SpareRecord), before.Record(2));

        // Restore leaves the spare in place, so it can be written into several records in turn.
        // Record 2 is unmarked (2 % 3 is not 0), hence mark 0.
        for (int r : {5, 8}) {
            window->HScroll1->setValue(r);
            QTest::mouseClick(window->Restore, Qt::LeftButton);
            const Register after = Stored(folder);
            QCOMPARE(after.Record(r), before.Record(2));
            QCOMPARE(after.Mark(r), MarkBytes(0));
            QCOMPARE(after.Record(SpareRecord), before.Record(2));
            QCOMPARE(window->Text[1]->text(), QStringLiteral("fiche 2"));
        }
    }

    void restoreAfterTheFirstRunWritesABlankRecord()
    {
        RegisterFolder folder;
        auto window = StartWindow();
        // No files exist before the window starts, so the spare is blank. Restore writes a blank
        // record 0 and drops the typed text.
        TypeInto(window->Text[1], "pas enregistré");
        QTest::mouseClick(window->Restore, Qt::LeftButton);
        QCOMPARE(Stored(folder).Record(0), BlankRecordBytes());
        QCOMPARE(window->Text[1]->text(), QString());
    }

    void shiftDeleteMovesTheFollowingRecordsUp_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("photos");  // of the record that comes to its place
        QTest::newRow("middle record") << 5 << QStringList{"a.jpg", "b.jpg"};
        // Record 1 is given photo "1" below, and it moves into place 0.
        QTest::newRow("first record") << 0 << QStringList{"1"};
        // Record 399 has no photos.
        QTest::newRow("one before the last") << 398 << QStringList{};
        // Deleting the last record leaves a blank record in its place.
        QTest::newRow("last record") << 399 << QStringList{};
    }

    void shiftDeleteMovesTheFollowingRecordsUp()
    {
        QFETCH(int, deleted);
        QFETCH(QStringList, photos);
        RegisterFolder folder;
        Register before = MakeRegister(folder);
        Put(before.Data, 1, PhotoField, "1");
        folder.Write("VORNIKEL.DON", before.Data);
        auto window = StartWindow();
        // Efface1 switches Efface to shift delete: its label changes and Restore is disabled.
        QTest::mouseClick(window->Efface1, Qt::LeftButton);
        QCOMPARE(window->Efface->text(), QStringLiteral("Supprimer"));
        QVERIFY(!window->Restore->isEnabled());
        window->HScroll1->setValue(deleted);
        // An unsaved edit, which shift delete discards.
        TypeInto(window->Text[2], "abandonnée");

        QTest::mouseClick(window->Efface, Qt::LeftButton);
        const Register after = Stored(folder);
        for (int r = 0; r < RecordCount - 1; ++r) {
            // Records before the deleted one stay in place; each record after it moves up one
            // place, with its mark.
            const int from = r < deleted ? r : r + 1;
            QCOMPARE(after.Record(r), before.Record(from));
            QCOMPARE(after.Mark(r), before.Mark(from));
        }
        // The freed last place and the spare record are blanked, so the file keeps its size and no
        // backup remains.
        QCOMPARE(after.Record(RecordCount - 1), BlankRecordBytes());
        QCOMPARE(after.Mark(RecordCount - 1), MarkBytes(0));
        QCOMPARE(after.Record(SpareRecord), BlankRecordBytes());
        QCOMPARE(after.Mark(SpareRecord), MarkBytes(0));
        QCOMPARE(after.Data.size(), before.Data.size());

        QCOMPARE(window->HScroll1->value(), deleted);
        QCOMPARE(window->Record->text(), QString::number(deleted + 1));
        // The window shows the record that moved in, "fiche deleted+1", or a blank record when the
        // last one was deleted.
        QCOMPARE(window->Text[1]->text(), deleted < 399 ? QStringLiteral("fiche %1").arg(deleted + 1) : QString());
        // The record is marked when the moved-in record's number is a multiple of 3, as set by
        // MakeRegister.
        QCOMPARE(window->ImpYN->isChecked(), deleted < 399 && (deleted + 1) % 3 == 0);
        QCOMPARE(window->PhotoList, photos);
        // Always 399, since one record worth 1 is removed whichever one is deleted.
        QCOMPARE(window->Total->text(), QStringLiteral("$ 399.00"));

        // Switching back restores clear mode's label and Restore, without writing the files.
        QTest::mouseClick(window->Efface1, Qt::LeftButton);
        QCOMPARE(window->Efface->text(), QStringLiteral("Effacer"));
        QVERIFY(window->Restore->isEnabled());
        QCOMPARE(Stored(folder).Data, after.Data);
    }
};

QTEST_MAIN(DeleteTest)
#include "tst_delete.moc"
