// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopexec.h"
#include "platform/editor.h"
#include "platform/testhooks.h"
#include "platform/messages.h"
#include "platform/xdgmime.h"
#include "testsupport.h"
#include "window/form1.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace TestSupport;

// The session's folders of applications and associations, private to a test:
// config (XDG_CONFIG_HOME), sysconfig (XDG_CONFIG_DIRS), data (XDG_DATA_HOME),
// sysdata (XDG_DATA_DIRS), and bin, the only folder of PATH.
class XdgFixture
{
public:
    XdgFixture()
    {
        // Creates all five folders up front, so a test that writes nothing into one still hands
        // the code an existing, empty folder. Making "data/applications" also makes "data".
        for (const char *folder : {"config", "sysconfig", "data/applications", "sysdata/applications", "bin"})
            QDir().mkpath(Path(QString::fromLatin1(folder)));
    }
    // Every name is relative to the temporary root, so a name such as "config/mimeapps.list" lands
    // inside this private session and nowhere else.
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    void Write(const QString &name, const QByteArray &bytes) const
    {
        // The parent folder is made first, so a nested name such as
        // "sysdata/applications/kde4/e.desktop" needs no separate mkpath. Opening WriteOnly
        // replaces whatever an earlier Write put under the same name.
        QDir().mkpath(QFileInfo(Path(name)).path());
        QFile file(Path(name));
        // On failure QVERIFY returns from this helper only and marks the test failed; the caller
        // goes on running.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A program in bin that does nothing.
    void Program(const QString &name) const
    {
        // The script exits 0 at once. The owner-execute bit set next is what lets a search through
        // PATH treat the name as an installed program.
        Write("bin/" + name, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(Path("bin/" + name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void Entry(const QString &id, const QByteArray &exec, const QByteArray &more = QByteArray(),
               const QString &folder = "sysdata/applications") const
    {
        // The entry always declares text/plain. Keys given in more come after MimeType, and folder
        // defaults to the system data folder so that a user-folder copy can shadow it. Name is the
        // id itself, ".desktop" included.
        Write(folder + "/" + id, "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" + exec
                                     + "\nMimeType=text/plain;\n" + more);
    }
    Platform::XdgDirs Dirs(const QString &desktop = QString()) const
    {
        // Gives the same four folders that MakeSession exports, for calls that take them directly.
        // An empty desktop gives an empty list of desktop names, not a list holding one empty
        // name.
        return {Path("config"), {Path("sysconfig")}, Path("data"), {Path("sysdata")},
                desktop.isEmpty() ? QStringList() : QStringList{desktop}};
    }
    // The session the program runs in, until the object is gone.
    void MakeSession(const QString &desktop, const QString &path) const
    {
        // These variables are read by the window's code when the menu is triggered. The fixture
        // never puts them back itself; TextEditorTest::cleanup restores the values saved at start.
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", Path("sysconfig").toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_DATA_DIRS", Path("sysdata").toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        // When bin is passed, PATH holds that one folder, so only programs written there by
        // Program or Write are found.
        qputenv("PATH", path.toUtf8());
    }

private:
    // The temporary root; it is deleted with everything in it when the fixture goes out of scope
    // at the end of a test.
    QTemporaryDir m_dir;
};

// The configuration menu opens VORNIKEL.CFG in the session's text editor, as
// a text file, never in a spreadsheet or a browser; without any editor it
// tells the user where the file is.
class TextEditorTest : public QObject
{
    Q_OBJECT

    QByteArray m_path = qgetenv("PATH");
    // The variables tests overwrite besides PATH. m_saved holds their starting values in the same
    // order, and a null QByteArray there means the variable was unset.
    QStringList m_session{"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                          "XDG_CURRENT_DESKTOP", "DISPLAY"};
    QList<QByteArray> m_saved;

private slots:
    // The values are saved once, before any test. Each cleanup therefore restores what the run
    // began with, not what an earlier test left behind.
    void initTestCase()
    {
        for (const QString &name : m_session)
            m_saved.append(qgetenv(name.toLatin1()));
    }
    // The starts and messages that the tests count must begin empty for each test; the hooks are
    // reset here for that.
    void init() { Platform::ResetTestHooks(); }
    void cleanup()
    {
        qputenv("PATH", m_path);
        for (int i = 0; i < m_session.size(); ++i) {
            // A variable that was unset is unset again rather than set to an empty value, because
            // an empty variable still counts as set (see the empty XDG_DATA_DIRS case in
            // defaultFolders).
            if (m_saved[i].isNull())
                qunsetenv(m_session[i].toLatin1());
            else
                qputenv(m_session[i].toLatin1(), m_saved[i]);
        }
        // Two tests switch real starting on because they need a program to actually run. Turning
        // it off here keeps later tests recording only.
        Platform::StartEditorsWhileRecording(false);
    }

    // An Exec line becomes a program and its arguments, the file one argument
    // whatever it holds; an empty list: the entry cannot open the file.
    void execFieldCodes_data()
    {
        // In expected, F marks the file path and is swapped in by execFieldCodes. A row with an
        // empty list is an Exec line that must be refused.
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("expected");
        const QString f = "F";
        QTest::newRow("file list code") << "mousepad %U" << QStringList{"mousepad", f};
        // Each of %f, %F, %u and %U stands for the file, yet the file appears only once: the first
        // code brings it and the later ones disappear.
        QTest::newRow("each file code gives it once") << "ed %f %F %u %U" << QStringList{"ed", f};
        // A code inside a word is replaced in place, so the word stays one argument: "--file=%f"
        // becomes "--file=" followed by the whole path.
        QTest::newRow("code inside a word") << "ed --file=%f" << QStringList{"ed", "--file=F"};
        QTest::newRow("quoted program") << "\"/opt/mon éditeur/ed\" --new %f" << QStringList{"/opt/mon éditeur/ed", "--new", f};
        // Within double quotes a backslash escapes ", $, ` and itself. After C++ unescaping the
        // Exec text reads: ed "a \"b\" \$c \`d\` \\e" %f.
        QTest::newRow("escapes in quotes") << "ed \"a \\\"b\\\" \\$c \\`d\\` \\\\e\" %f"
                                           << QStringList{"ed", "a \"b\" $c `d` \\e", f};
        // A field code inside quotes stays literal text; only the second, unquoted %f brings the
        // file.
        QTest::newRow("quoted field code is text") << "ed \"%f\" %f" << QStringList{"ed", "%f", f};
        QTest::newRow("empty quoted argument") << "ed \"\" %f" << QStringList{"ed", "", f};
        // %% yields one literal percent sign, so "100%%" becomes "100%".
        QTest::newRow("percent") << "ed --taux=100%% %f" << QStringList{"ed", "--taux=100%", f};
        // %i expands to two arguments, "--icon" and then the icon. %c becomes the name and %k the
        // entry's path, taken from the context that execFieldCodes passes in the order file, name,
        // icon, entry.
        QTest::newRow("icon, name, entry") << "ed %i --titre=%c %k %f"
                                           << QStringList{"ed", "--icon", "accessories-text-editor", "--titre=Éditeur",
                                                          "/apps/ed.desktop", f};
        QTest::newRow("icon code ending the line") << "ed %f %i"
                                                  << QStringList{"ed", f, "--icon", "accessories-text-editor"};
        // When %i is glued to other text it is dropped, leaving "x". It becomes the two icon
        // arguments only when it stands alone.
        QTest::newRow("icon code glued to the end") << "ed %f x%i" << QStringList{"ed", f, "x"};
        // The deprecated codes expand to nothing, and the file is still given once by %f.
        QTest::newRow("deprecated codes") << "ed %d %D %n %N %v %m %f" << QStringList{"ed", f};
        QTest::newRow("blanks and tabs") << "  ed \t -n   %f " << QStringList{"ed", "-n", f};
        // These lines are refused: no file code at all, an unclosed quote, the unknown %z, a lone
        // % at the end, and a line with no program before its codes.
        QTest::newRow("no file code") << "ed --new-window" << QStringList();
        QTest::newRow("unclosed quote") << "ed \"abc %f" << QStringList();
        QTest::newRow("unknown code") << "ed %z %f" << QStringList();
        QTest::newRow("lone percent at the end") << "ed %f %" << QStringList();
        QTest::newRow("no program") << "%f" << QStringList();
    }
    void execFieldCodes()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, expected);
        // The path holds a quote, a double quote, a semicolon and $(...). Any re-splitting or
        // substitution would change the list, and the test expects the path intact as one
        // argument.
        const QString file = "/tmp/l'atelier \"neuf\"; $(touch X)/VORNIKEL.CFG";
        // Only a capital F is replaced, so the expected strings must avoid that letter anywhere
        // else.
        for (QString &argument : expected)
            argument.replace("F", file);
        const std::optional<QStringList> command =
            Platform::ExpandExec(exec, {file, "Éditeur", "accessories-text-editor", "/apps/ed.desktop"});
        // A refused line gives nullopt, which compares here as an empty list, matching the rows
        // that expect QStringList().
        QCOMPARE(command.value_or(QStringList()), expected);
    }

    // The applications for text/plain, most preferred first.
    void textApplications_data()
    {
        QTest::addColumn<QString>("desktop");
        // The files are written after the standard entries, so a row can replace one of them.
        QTest::addColumn<QStringList>("files");  // name, then content, in pairs
        QTest::addColumn<QString>("expected");
        const QString cache = "sysdata/applications/mimeinfo.cache";
        // Once the folder has a mimeinfo.cache, its list decides: c declares text/plain but is
        // left out because the cache omits it, and the order is b then a.
        QTest::newRow("entries by their cache") << "" << QStringList{cache, "[MIME Cache]\ntext/plain=b.desktop;a.desktop;\n"}
                                                << "b,a";
        // Without a cache the entries are found by their MimeType key. d is absent because it
        // declares no MimeType.
        QTest::newRow("entries without a cache") << "" << QStringList() << "a,b,c";
        QTest::newRow("user's default first")
            << "" << QStringList{"config/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n"} << "c,a,b";
        // The listed default that is not installed is skipped, and the next one, b, leads.
        QTest::newRow("default not installed skipped")
            << "" << QStringList{"config/mimeapps.list", "[Default Applications]\ntext/plain=absent.desktop;b.desktop;\n"}
            << "b,a,c";
        // The config folders' lists rank before the data folder's list: sysconfig's c comes before
        // data/applications' b.
        QTest::newRow("user's default before the system's")
            << "" << QStringList{"sysconfig/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n",
                                 "data/applications/mimeapps.list", "[Default Applications]\ntext/plain=b.desktop\n"}
            << "c,b,a";
        const QStringList twoLists{"config/gnome-mimeapps.list", "[Default Applications]\ntext/plain=b.desktop\n",
                                   "config/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n"};
        // With the desktop "gnome", config/gnome-mimeapps.list is read before
        // config/mimeapps.list, giving b then c. For "kde" that file is ignored and only c is
        // promoted.
        QTest::newRow("desktop's own list first") << "gnome" << twoLists << "b,c,a";
        QTest::newRow("other desktop's list unread") << "kde" << twoLists << "c,a,b";
        QTest::newRow("removed association")
            << "" << QStringList{"config/mimeapps.list", "[Removed Associations]\ntext/plain=a.desktop;\n"} << "b,c";
        // A default wins over a removal in the same file, so a stays and leads.
        QTest::newRow("removed, yet the default")
            << "" << QStringList{"config/mimeapps.list",
                                 "[Default Applications]\ntext/plain=a.desktop\n[Removed Associations]\ntext/plain=a.desktop\n"}
            << "a,b,c";
        // An added association brings in d even though its entry declares no MimeType, and places
        // it first.
        QTest::newRow("added association")
            << "" << QStringList{"data/applications/mimeapps.list", "[Added Associations]\ntext/plain=d.desktop;\n"}
            << "d,a,b,c";
        // A user entry with the same id, marked Hidden, hides the system's b altogether.
        QTest::newRow("user's entry hides the system's")
            << "" << QStringList{"data/applications/b.desktop", "[Desktop Entry]\nType=Application\nExec=b %f\nHidden=true\n"}
            << "a,c";
        // An entry in the subfolder kde4 gets the id kde4-e, the folder joined to the file name by
        // a dash.
        QTest::newRow("nested entry") << "" << QStringList{cache, "[MIME Cache]\ntext/plain=kde4-e.desktop;a.desktop\n",
                                                          "sysdata/applications/kde4/e.desktop",
                                                          "[Desktop Entry]\nType=Application\nExec=e %f\nMimeType=text/plain;\n"}
                                      << "kde4-e,a";
        // TryExec names a program that is not in the bin folder passed as the search path, so b is
        // dropped.
        QTest::newRow("TryExec not found")
            << "" << QStringList{"sysdata/applications/b.desktop",
                                 "[Desktop Entry]\nType=Application\nExec=b %f\nTryExec=absent\nMimeType=text/plain;\n"}
            << "a,c";
    }
    void textApplications()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        XdgFixture xdg;
        // Every row starts from a, b and c declaring text/plain with Exec "<letter> %f", plus d,
        // which has no MimeType.
        for (const char *id : {"a.desktop", "b.desktop", "c.desktop"})
            xdg.Entry(id, QByteArray(id).left(1) + " %f");
        xdg.Write("sysdata/applications/d.desktop", "[Desktop Entry]\nType=Application\nExec=d %f\n");
        // Stepping by pairs with i + 1 < size means a trailing name without content is ignored.
        for (int i = 0; i + 1 < files.size(); i += 2)
            xdg.Write(files[i], files[i + 1].toUtf8());
        QStringList ids;
        for (const Platform::DesktopEntry &entry : Platform::ApplicationsFor("text/plain", xdg.Dirs(desktop), xdg.Path("bin")))
            ids.append(entry.Id.chopped(QStringLiteral(".desktop").size()));
        QCOMPARE(ids.join(','), expected);
    }

    // A session that names none of its folders gets the XDG defaults, an
    // editor installed under /usr/local found before the system's.
    void defaultFolders()
    {
        // Only HOME is set, so every XDG variable is unset and each default is derived from HOME.
        QProcessEnvironment environment;
        environment.insert("HOME", "/home/marie");
        const Platform::XdgDirs dirs = Platform::XdgDirsFrom(environment);
        QCOMPARE(dirs.ConfigHome, QString("/home/marie/.config"));
        QCOMPARE(dirs.ConfigDirs, QStringList{"/etc/xdg"});
        QCOMPARE(dirs.DataHome, QString("/home/marie/.local/share"));
        QCOMPARE(dirs.DataDirs, (QStringList{"/usr/local/share", "/usr/share"}));
        // An XDG_DATA_DIRS that is set but empty gives the same defaults as an unset one.
        environment.insert("XDG_DATA_DIRS", "");
        QCOMPARE(Platform::XdgDirsFrom(environment).DataDirs, (QStringList{"/usr/local/share", "/usr/share"}));
    }

    // The program the menu starts, by session: the desktop's opener where it
    // opens the file as text, otherwise the text/plain application, never a
    // spreadsheet, word processor, browser or terminal program.
    void menuStartsTheSessionsEditor_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("programs");  // in PATH
        QTest::addColumn<QString>("defaults");      // text/plain= of the user's mimeapps.list
        QTest::addColumn<QStringList>("expected");  // program, then arguments; F is the file
        // With no desktop name the opener is ignored even though it is in PATH. The user's default
        // entry is used instead, with its Exec arguments "--nouveau" and the file.
        QTest::newRow("no desktop: the default") << "" << QStringList{"gio", "editeur", "mousepad"} << "editeur.desktop"
                                                 << QStringList{"editeur", "--nouveau", "F"};
        QTest::newRow("GNOME: its opener") << "GNOME" << QStringList{"gio", "editeur"} << "editeur.desktop"
                                           << QStringList{"gio", "open", "F"};
        // The desktop variable can hold a colon-separated list; having GNOME among its names is
        // enough.
        QTest::newRow("ubuntu's GNOME") << "ubuntu:GNOME" << QStringList{"gio", "editeur"} << "editeur.desktop"
                                        << QStringList{"gio", "open", "F"};
        // The opener gets the MIME type as its last argument, so the file opens as text. The
        // defaults are empty in this row.
        QTest::newRow("KDE: its opener, told it is text") << "KDE" << QStringList{"kioclient5", "editeur"} << ""
                                                         << QStringList{"kioclient5", "exec", "F", "text/plain"};
        QTest::newRow("GNOME without gio: the default") << "GNOME" << QStringList{"editeur"} << "editeur.desktop"
                                                       << QStringList{"editeur", "--nouveau", "F"};
        QTest::newRow("unknown desktop: the default") << "Sway" << QStringList{"gio", "exo-open", "editeur"}
                                                      << "editeur.desktop" << QStringList{"editeur", "--nouveau", "F"};
        // Every program is installed, so these entries are refused for their kind: Spreadsheet or
        // WordProcessor categories, a browser's text/html and https handling, or Terminal=true.
        // editeur, listed last, is the one started.
        QTest::newRow("spreadsheet, word processor, browser, terminal refused")
            << "" << QStringList{"calc", "writer", "navigateur", "vi", "editeur"}
            << "calc.desktop;writer.desktop;navigateur.desktop;vi.desktop;editeur.desktop"
            << QStringList{"editeur", "--nouveau", "F"};
        // editeur's own program is not in PATH, so its entry is passed over. A well-known editor
        // found in PATH is started with the file as its only argument.
        QTest::newRow("entry whose program is missing") << "" << QStringList{"mousepad"} << "editeur.desktop"
                                                        << QStringList{"mousepad", "F"};
        // With no default and no usable entry, one well-known editor from PATH is chosen. The
        // first expected of the two installed is the one the code prefers.
        QTest::newRow("well-known editor in PATH") << "" << QStringList{"gedit", "kate"} << ""
                                                   << QStringList{"gedit", "F"};
    }
    void menuStartsTheSessionsEditor()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, programs);
        QFETCH(QString, defaults);
        QFETCH(QStringList, expected);
        XdgFixture xdg;
        for (const QString &program : programs)
            xdg.Program(program);
        // Entry writes these into sysdata, so all five declare text/plain; only their programs,
        // categories and extra keys tell them apart.
        xdg.Entry("editeur.desktop", "editeur --nouveau %f");
        xdg.Entry("calc.desktop", "calc %U", "Categories=Office;Spreadsheet;\n");
        xdg.Entry("writer.desktop", "writer %U", "Categories=Office;WordProcessor;\n");
        xdg.Entry("navigateur.desktop", "navigateur %u", "MimeType=text/html;x-scheme-handler/https;\n");
        xdg.Entry("vi.desktop", "vi %f", "Terminal=true\n");
        // The user's list is written even when defaults is empty, leaving an empty text/plain=
        // line.
        xdg.Write("config/mimeapps.list", "[Default Applications]\ntext/plain=" + defaults.toUtf8() + "\n");
        xdg.MakeSession(desktop, xdg.Path("bin"));
        RegisterFolder folder;
        auto window = StartWindow();
        // A single trigger must lead to exactly one recorded start. The program is compared as a
        // full path into bin, so it is resolved through PATH.
        window->CfgEdt->trigger();
        QCOMPARE(Platform::RecordedStarts().size(), 1);
        const Platform::StartedProgram started = Platform::RecordedStarts().first();
        QCOMPARE(started.Program, xdg.Path("bin/" + expected.first()));
        QStringList arguments = expected.mid(1);
        // The anchored pattern replaces only an argument that is exactly F, leaving "--nouveau"
        // and "text/plain" as they are.
        arguments.replaceInStrings(QRegularExpression("^F$"), folder.Path("VORNIKEL.CFG"));
        QCOMPARE(started.Arguments, arguments);
        // When a program is found, no message is shown.
        QVERIFY(Platform::RecordedMessages().isEmpty());
    }

    // Nothing usable: no application, no editor in PATH, or one that ends at
    // once with an error. The message names the file; the file is applied again.
    void withoutAnEditorTheMessageNamesTheFile_data()
    {
        QTest::addColumn<bool>("failingEditor");
        QTest::newRow("nothing in the session") << false;
        QTest::newRow("editor that fails at once") << true;
    }
    void withoutAnEditorTheMessageNamesTheFile()
    {
        QFETCH(bool, failingEditor);
        XdgFixture xdg;
        // editeur's program is never put in bin, so its entry cannot be used.
        xdg.Entry("editeur.desktop", "editeur %f");
        if (failingEditor) {
            // A well-known editor's name that exits 1 at once, so a start that fails immediately
            // counts the same as having no editor.
            xdg.Write("bin/mousepad", "#!/bin/sh\nexit 1\n");
            QFile::setPermissions(xdg.Path("bin/mousepad"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        xdg.MakeSession("", xdg.Path("bin"));
        RegisterFolder folder;
        auto window = StartWindow();
        // Starting is made real here, so the failing script actually runs and its exit can be
        // seen.
        Platform::StartEditorsWhileRecording(true);
        // The file changes after the window has started. The title label then shows whether the
        // menu read the configuration again.
        folder.Write("VORNIKEL.CFG", ExampleConfiguration().replace("Inventaire du mat\xe9riel,", "Collection de timbres,"));
        window->CfgEdt->trigger();
        // Exactly one message is expected; on failure all recorded messages are printed, joined by
        // |.
        QVERIFY2(Platform::RecordedMessages().size() == 1, qPrintable(Platform::RecordedMessages().join('|')));
        QVERIFY(Platform::RecordedMessages().first().contains(folder.Path("VORNIKEL.CFG")));
        // The new title on Label1 shows the rewritten file was applied again after the message.
        QCOMPARE(window->Label1->text(), QStringLiteral("Collection de timbres"));
    }

    // A real editor, the session's default for text/plain, in a session with
    // no desktop name, on a display of its own: it runs on VORNIKEL.CFG.
    void realEditorOpensTheFile()
    {
        const QString mousepad = QStandardPaths::findExecutable("mousepad");
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        // The test is skipped when either the editor or the virtual X server is not installed.
        if (mousepad.isEmpty() || xvfb.isEmpty())
            QSKIP("needs mousepad and Xvfb (scripts/install-dependencies.sh test)");
        QProcess server;
        // -displayfd 1 makes the server print its display number on standard output once it is
        // ready. The wait allows up to 20 s for that line.
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp"});
        QVERIFY(server.waitForReadyRead(20000));
        // The number is trimmed and prefixed with a colon, so "5\n" becomes ":5".
        const QByteArray display = ":" + server.readLine().trimmed();
        XdgFixture xdg;
        xdg.Write("config/mimeapps.list", "[Default Applications]\ntext/plain=org.xfce.mousepad.desktop\n");
        // PATH is the one the run started with, so the real editor is found. XDG_DATA_DIRS points
        // at /usr/share, where the entry named in mimeapps.list is installed.
        xdg.MakeSession("", QString::fromUtf8(m_path));
        qputenv("XDG_DATA_DIRS", "/usr/share");
        qputenv("DISPLAY", display);
        RegisterFolder folder;
        folder.Write("VORNIKEL.CFG", ExampleConfiguration());
        auto window = StartWindow();
        Platform::StartEditorsWhileRecording(true);
        window->CfgEdt->trigger();
        QVERIFY(Platform::RecordedMessages().isEmpty());
        const QStringList expected{mousepad, folder.Path("VORNIKEL.CFG")};
        qint64 editor = 0;
        // Each /proc entry that is not a process, or is gone, fails to open and is skipped.
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile file("/proc/" + pid + "/cmdline");
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // cmdline is NUL-separated and ends with a NUL, so the split leaves an empty last
            // piece, which removeLast drops.
            QStringList command = QString::fromUtf8(file.readAll()).split(QChar(0));
            command.removeLast();
            // The process may be listed by its full path or by its bare name, followed by the
            // file.
            if (command == expected || command == QStringList{"mousepad", expected.last()})
                editor = pid.toLongLong();
        }
        // The editor found is sent SIGTERM so it does not outlive the test; the display server is
        // then stopped and waited for.
        QVERIFY(editor > 0);
        ::kill(pid_t(editor), SIGTERM);
        server.terminate();
        server.waitForFinished();
    }
};

QTEST_MAIN(TextEditorTest)
#include "tst_texteditor.moc"
