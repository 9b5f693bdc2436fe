// `cmake --install` into a fresh prefix: the programs, the manual where the program looks for it,
// the man pages, the icon in the hicolor theme, the metainfo and a desktop entry whose Exec line
// names the installed program (quoted only where the prefix needs it) and opens folders and records; the desktop entry and the metainfo
// pass their validators, and the record's MIME type (commented in German too) is found by its name
// and by its first line.
#include "platform/window/CWinApp.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
bool OnPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Quietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
}  // namespace

TEST(InstallTest, APrefixGetsTheProgramsTheirManualAndTheDesktopFiles)
{
    TempTree prefix;
    // A prefix with a space: the Exec line and the paths must cope.
    const std::string root = prefix.MakeDir("my apps");
    ASSERT_EQ(Quietly("'" CMAKE_COMMAND "' --install '" BUILD_DIR "' --prefix '" + root + "'"), 0);

    const std::string id = QUENVIK_APP_ID;
    const std::string program = root + "/bin/quenvik";
    for (const std::string& file :
         {program, root + "/bin/quenvik-verify", root + "/share/man/man1/quenvik.1",
          root + "/share/man/man1/quenvik-verify.1", root + "/share/icons/hicolor/32x32/apps/" + id + ".png",
          root + "/share/icons/hicolor/48x48/apps/" + id + ".png",
          root + "/share/icons/hicolor/scalable/apps/" + id + ".svg", root + "/share/metainfo/" + id + ".metainfo.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;

    // The manual is where the installed program looks for it.
    const CString manual = AfxHelpFileFromPath(program.c_str());
    EXPECT_EQ(Contents(manual.GetString()), Contents(SOURCE_DIR "/docs/manual.md"));
    // And the German one, which F1 shows in German.
    EXPECT_EQ(Contents(AfxHelpFileInLanguage(manual, "de").GetString()), Contents(SOURCE_DIR "/docs/manual.de.md"));
    EXPECT_EQ(AfxHelpFileInLanguage(manual, "fr"), manual);

    const std::string entryPath = root + "/share/applications/" + id + ".desktop";
    const std::string entry = Contents(entryPath);
    // One path from the file manager: a folder or a record.
    EXPECT_NE(entry.find("\nExec=\"" + program + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=inode/directory;application/x-quenvik-record;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=Utility;\n"), std::string::npos) << entry;

    if (OnPath("desktop-file-validate"))
        EXPECT_EQ(Quietly("desktop-file-validate '" + entryPath + "'"), 0) << "desktop-file-validate " << entryPath;
    else
        std::printf("NOTE: desktop-file-validate is not installed; the desktop entry was not validated\n");
    if (OnPath("appstreamcli"))
        EXPECT_EQ(Quietly("appstreamcli validate --no-net '" + root + "/share/metainfo/" + id + ".metainfo.xml'"), 0)
            << "appstreamcli validate";
    else
        std::printf("NOTE: appstreamcli is not installed; the metainfo was not validated\n");
}

// The record's type as a desktop sees it once the package's trigger has updated the database:
// by the extension, and by the first line when the name says nothing.
TEST(InstallTest, TheRecordsMimeTypeIsFoundByItsNameAndItsFirstLine)
{
    TempTree prefix;
    const std::string root = prefix.MakeDir("prefix");
    ASSERT_EQ(Quietly("'" CMAKE_COMMAND "' --install '" BUILD_DIR "' --prefix '" + root + "'"), 0);
    // A plain prefix: the program is named bare, as launchers that take the Exec line's first
    // word as the program need (xdg-open under a bare window manager).
    const std::string entry = Contents(root + "/share/applications/" QUENVIK_APP_ID ".desktop");
    EXPECT_NE(entry.find("\nExec=" + root + "/bin/quenvik %f\n"), std::string::npos) << entry;
    const std::string package = root + "/share/mime/packages/" QUENVIK_APP_ID ".xml";
    ASSERT_TRUE(std::filesystem::is_regular_file(package)) << package;
    if (!OnPath("update-mime-database")) {
        std::printf("NOTE: update-mime-database is not installed; the MIME type was not checked\n");
        return;
    }
    if (OnPath("xmllint")) {
        EXPECT_EQ(Quietly("xmllint --noout '" + package + "'"), 0) << "xmllint " << package;
    }
    // It reports a file out of form on stderr only, and still exits with 0.
    const std::string errors = prefix.Path("update-errors");
    ASSERT_EQ(std::system(("update-mime-database '" + root + "/share/mime' >/dev/null 2>'" + errors + "'").c_str()), 0);
    const std::string said = Contents(errors);
    EXPECT_EQ(said.find("rror"), std::string::npos) << said;
    EXPECT_EQ(said.find("arning"), std::string::npos) << said;
    // The type's German comment, from po/de.po, as the database took it.
    const std::string type = Contents(root + "/share/mime/application/x-quenvik-record.xml");
    EXPECT_NE(type.find("<comment xml:lang=\"de\">"), std::string::npos) << type;

    prefix.Write("disc.qvr", "anything\n");
    prefix.Write("renamed", "Quenvik record 1\ndirectory: /media/disc\n");
    prefix.Write("notes", "Quenvik notes\n");
    // Read from the prefix and the system's database (for the parent types) only.
    ::setenv("XDG_DATA_DIRS", (root + "/share:/usr/share").c_str(), 1);
    ::setenv("XDG_DATA_HOME", prefix.Path("no-data-home").c_str(), 1);
    QMimeDatabase types;
    const struct
    {
        const char* file;
        const char* type;
    } cases[] = {{"disc.qvr", "application/x-quenvik-record"},
                 {"renamed", "application/x-quenvik-record"},
                 {"notes", "text/plain"}};
    for (const auto& c : cases)
        EXPECT_EQ(types.mimeTypeForFile(QString::fromStdString(prefix.Path(c.file))).name().toStdString(), c.type) << c.file;
}
