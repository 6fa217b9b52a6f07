#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

TEST(PathResolver, FindsFoldersWhateverTheLetterCase)
{
    TempDir t;
    t.write("Apps/Orva/SingleCircuitConfig.ORVA", "X");
    t.write("Apps/ZUR/DataLib/Materials.MLB", "M");
    const std::string root = t.programPath();
    for (const char* rel : {"Apps\\Orva\\SingleCircuitConfig.ORVA", "APPS\\ORVA\\singlecircuitconfig.orva",
                            "apps\\orva\\SINGLECIRCUITCONFIG.ORVA"}) {
        EXPECT_TRUE(platform::FileExists(CString(root + rel))) << rel;
        EXPECT_EQ(platform::ResolvePath(CString(root + rel)), t.path() + "/Apps/Orva/SingleCircuitConfig.ORVA");
    }
    EXPECT_TRUE(platform::FolderExists(CString(root + "APPS\\ZUR\\Datalib\\")));
    EXPECT_FALSE(platform::FileExists(CString(root + "APPS\\ZUR\\Datalib\\")));
    // A new file keeps the spelling it is given, under the folder that exists.
    EXPECT_EQ(platform::ResolvePath(CString(root + "APPS\\ORVA\\New.txt")), t.path() + "/Apps/Orva/New.txt");
    EXPECT_EQ(platform::ResolvePath(CString(root + "NoSuch\\Sub\\x")), t.path() + "/NoSuch/Sub/x");
}

TEST(FileFind, SortedWithoutRegardToCase)
{
    TempDir t;
    for (const char* n : {"b.conduit", "A.CONDUIT", "c.Conduit", "x.txt"}) t.write(std::string("lib/") + n, "");
    std::filesystem::create_directories(t.path() + "/lib/dir.conduit");
    CFileFind ff;
    std::vector<std::string> names;
    bool more = ff.FindFile(CString(t.programPath() + "LIB\\*.conduit"));
    while (more) {
        more = ff.FindNextFile();
        names.push_back(ff.GetFileName().str() + (ff.IsDirectory() ? "/" : ""));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A.CONDUIT", "b.conduit", "c.Conduit", "dir.conduit/"}));
    EXPECT_FALSE(ff.FindFile(CString(t.programPath() + "nothere\\*")));
}

TEST(FileFind, PathAndTitleOfAMatch)
{
    TempDir t;
    t.write("d/EMT.conduit", "");
    CFileFind ff;
    ASSERT_TRUE(ff.FindFile(CString(t.programPath() + "D\\*.CONDUIT")));
    EXPECT_FALSE(ff.FindNextFile());
    EXPECT_EQ(ff.GetFileTitle(), "EMT");
    EXPECT_EQ(ff.GetFilePath(), CString(t.programPath() + "D\\EMT.conduit"));
}

TEST(PathResolver, CreateFolderMakesTheMissingParents)
{
    TempDir t;
    t.write("Apps/keep.txt", "");
    const std::string root = t.programPath();
    // The existing folder is reused whatever the letter case; the missing ones are made as spelled.
    EXPECT_TRUE(platform::CreateFolder(CString(root + "APPS\\Zur\\DataLib\\")));
    EXPECT_TRUE(std::filesystem::is_directory(t.path() + "/Apps/Zur/DataLib"));
    EXPECT_FALSE(std::filesystem::exists(t.path() + "/APPS"));
    EXPECT_TRUE(platform::CreateFolder(CString(root + "apps\\zur")));  // there already
    // A file in the way: no folder.
    EXPECT_FALSE(platform::CreateFolder(CString(root + "Apps\\keep.txt\\sub")));
    EXPECT_FALSE(platform::FolderExists(CString(root + "Apps\\keep.txt\\sub")));
}

TEST(FileFind, NeverListsTheFolderEntriesOfItself)
{
    TempDir t;
    t.write("d/a.txt", "");
    std::filesystem::create_directories(t.path() + "/d/sub");
    CFileFind ff;
    std::vector<std::string> names;
    bool more = ff.FindFile(CString(t.programPath() + "d\\*"));
    while (more) {
        more = ff.FindNextFile();
        EXPECT_FALSE(ff.IsDots()) << ff.GetFileName().str();
        names.push_back(ff.GetFileName().str());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));
}

// Open and error state: a failed write is told until the file is opened again.
TEST(TextFile, OpenStateAndWriteErrors)
{
    TempDir t;
    const std::string p = t.write("f.txt", "x");
    CFile f;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Open(CString(t.programPath() + "none\\f.txt"), CFile::modeRead));
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Open(CString(p), CFile::modeRead));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_FALSE(f.HasError());
    EXPECT_FALSE(f.Write("y", 1)) << "opened for reading";
    EXPECT_TRUE(f.HasError());
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Open(CString(p), CFile::modeCreate | CFile::modeWrite));
    EXPECT_FALSE(f.HasError());
    EXPECT_TRUE(f.Write("z", 1));
    EXPECT_FALSE(f.HasError());
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(t.read("f.txt"), "z");
}

TEST(TextFile, ReadsLinesWithAnyLineEnd)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"LF and CR LF", "one\r\ntwo\n\nlast", {"one", "two", "", "last"}},
        {"CR alone", "one\rtwo\r\rlast\r", {"one", "two", "", "last"}},
        {"all three mixed", "a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"byte-order mark", "\xEF\xBB\xBFUNIT_SYSTEM 0\r\nEND\r\n", {"UNIT_SYSTEM 0", "END"}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
        {"a mark only at the start", "\xEF\xBB\xBFx\n\xEF\xBB\xBFy", {"x", "\xEF\xBB\xBFy"}},
        {"the start of no mark", "\xEF\xBB", {"\xEF\xBB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir t;
        std::string p = t.write("f.txt", c.text);
        CStdioFile f;
        ASSERT_TRUE(f.Open(CString(p), CFile::modeRead | CFile::typeText));
        std::vector<std::string> lines;
        CString line;
        while (f.ReadString(line)) lines.push_back(line.str());
        EXPECT_EQ(lines, c.lines);
        // Read again from the start, as the readers that take two passes do.
        ASSERT_EQ(f.Seek(0, CFile::begin), 0);
        std::vector<std::string> again;
        while (f.ReadString(line)) again.push_back(line.str());
        EXPECT_EQ(again, c.lines);
    }
    // A binary file keeps its bytes.
    TempDir t;
    CStdioFile f;
    ASSERT_TRUE(f.Open(CString(t.write("f.bin", "\xEF\xBB\xBFx")), CFile::modeRead | CFile::typeBinary));
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line.str(), "\xEF\xBB\xBFx");
}

// Only regular files are opened for reading; anything else is refused at once (a pipe without a writer
// would hold the open for ever), and the failure names the file and its cause.
TEST(TextFile, OpensOnlyRegularFilesForReading)
{
    TempDir t;
    const std::string dir = t.path() + "/";
    ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0644), 0);
    std::filesystem::create_directory(dir + "folder");
    std::filesystem::create_symlink("/dev/null", dir + "device");
    std::filesystem::create_symlink(dir + "loop", dir + "loop");
    t.write("target.txt", "text\n");
    std::filesystem::create_symlink(dir + "target.txt", dir + "link");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir + "socket";
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        const char* name;
        bool opens, nothing;
        std::string failure;  // after the program path
    };
    const Case cases[] = {
        {"pipe", false, false, " is not a regular file (a named pipe)"},
        {"folder", false, false, " is not a regular file (a folder)"},
        {"device", false, false, " is not a regular file (a device)"},
        {"socket", false, false, " is not a regular file (a socket)"},
        {"loop", false, false, ": Too many levels of symbolic links"},
        {"missing", false, true, ": No such file or directory"},
        {"missing\\f.txt", false, true, ": No such file or directory"},
        {"link", true, false, ""},
    };
    alarm(20);  // a reader that waits on the pipe fails the test instead of holding it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = CString(t.programPath()) + c.name;
        for (unsigned type : {unsigned(CFile::typeText), unsigned(CFile::typeBinary)}) {
            CStdioFile f;
            EXPECT_EQ(f.Open(path, CFile::modeRead | type), c.opens);
            if (c.opens) continue;
            EXPECT_FALSE(f.IsOpen());
            EXPECT_EQ(f.OpenFoundNothing(), c.nothing);
            EXPECT_EQ(f.GetOpenFailure(), path + c.failure.c_str());
        }
    }
    alarm(0);
    ::close(sock);
}

TEST(TextFile, WriteReplacesTheFileOnlyWhenComplete)
{
    TempDir t;
    std::string p = t.write("cfg.txt", "old\n");
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(CString(p), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        f.WriteString("half");
        f.Abort();  // as if the program stopped mid-write
    }
    EXPECT_EQ(t.read("cfg.txt"), "old\n");
    {
        CStdioFile f;  // left without Close, as by an early return or an exception mid-write
        ASSERT_TRUE(f.Open(CString(p), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        f.WriteString("cut");
    }
    EXPECT_EQ(t.read("cfg.txt"), "old\n");
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(CString(p), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        f.WriteString("new\n");
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(t.read("cfg.txt"), "new\r\n");
    // No temporary file is left behind.
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(t.path())) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, 1);
}

// A write goes through a symbolic link to the file it leads to (the link stays a link), and never replaces
// what it must not: a named pipe, a socket, a device, a read-only file (by its mode, which a rename and
// the superuser would pass over). What stands there is untouched, and no temporary file is left.
TEST(TextFile, WriteGoesThroughLinksAndReplacesOnlyWritableFiles)
{
    TempDir t;
    const std::string dir = t.path() + "/";
    t.write("target.txt", "old\n");
    std::filesystem::create_symlink("target.txt", dir + "link");
    std::filesystem::create_symlink(dir + "link", dir + "link2");
    t.write("locked.txt", "locked\n");
    std::filesystem::permissions(dir + "locked.txt", std::filesystem::perms::owner_read);
    ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", dir + "device");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT((dir + "socket").size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, (dir + "socket").c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        const char* name;
        std::string failure;  // after the program path; empty: written
    };
    const Case cases[] = {
        {"link", ""},
        {"link2", ""},
        {"locked.txt", " is read-only"},
        {"pipe", " is not a regular file (a named pipe)"},
        {"device", " is not a regular file (a device)"},
        {"socket", " is not a regular file (a socket)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = CString(t.programPath()) + c.name;
        CStdioFile f;
        const bool opened = f.Open(path, CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(opened, c.failure.empty());
        if (opened) {
            f.WriteString(CString(c.name));
            EXPECT_TRUE(f.Close());
            EXPECT_EQ(t.read("target.txt"), c.name);
            EXPECT_TRUE(std::filesystem::is_symlink(dir + c.name));
            continue;
        }
        EXPECT_TRUE(f.RefusedToReplace());
        EXPECT_EQ(f.GetOpenFailure(), path + c.failure.c_str());
    }
    EXPECT_EQ(t.read("locked.txt"), "locked\n");
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "pipe"));
    EXPECT_TRUE(std::filesystem::is_socket(dir + "socket"));
    EXPECT_EQ(std::filesystem::read_symlink(dir + "device"), "/dev/null");
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(t.path())) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, 7);  // no temporary file left behind
    ::close(sock);
}

// A write goes through as many links as the system follows for a path (40) and no more, so that a file read
// through them is saved through them: 40 once were refused as a loop, and the file read was never saved.
TEST(TextFile, WriteFollowsAsManyLinksAsTheSystem)
{
    TempDir t;
    const std::string dir = t.path() + "/";
    t.write("target.txt", "old\n");
    // link0 -> link1 -> ... -> link40 -> target.txt: from link k, 41 - k links to the file.
    std::filesystem::create_symlink("target.txt", dir + "link40");
    for (int k = 39; k >= 0; --k)
        std::filesystem::create_symlink("link" + std::to_string(k + 1), dir + "link" + std::to_string(k));
    for (const auto& [start, links] : {std::pair{1, 40}, std::pair{0, 41}}) {
        SCOPED_TRACE(links);
        const CString path = CString(t.programPath()) + ("link" + std::to_string(start)).c_str();
        const bool systemReads = std::ifstream(dir + "link" + std::to_string(start)).good();
        EXPECT_EQ(systemReads, links == 40);
        CStdioFile in;
        EXPECT_EQ(in.Open(path, CFile::modeRead), systemReads);
        CStdioFile f;
        ASSERT_EQ(f.Open(path, CFile::modeCreate | CFile::modeWrite), systemReads) << f.GetOpenFailure().str();
        if (!systemReads) {
            EXPECT_EQ(f.GetOpenFailure(), path + ": Too many levels of symbolic links");
            continue;
        }
        f.WriteString("new\n");
        ASSERT_TRUE(f.Close());
        EXPECT_EQ(t.read("target.txt"), "new\n");
        EXPECT_TRUE(std::filesystem::is_symlink(dir + "link" + std::to_string(start)));
    }
}

// A copy (of a damaged configuration) to a name that is a link replaces the link: writing through it would
// overwrite the file it leads to, while the message says the file is kept at the link's name.
TEST(TextFile, CopyReplacesALinkAtItsNameAndNeverWritesThroughIt)
{
    TempDir t;
    t.write("cfg.txt", "settings\n");
    t.write("elsewhere/precious.txt", "precious\n");
    std::filesystem::create_symlink(t.path() + "/elsewhere/precious.txt", t.path() + "/cfg.txt.bak");
    std::filesystem::create_symlink("/dev/null", t.path() + "/device.bak");
    for (const char* bak : {"cfg.txt.bak", "device.bak"}) {
        SCOPED_TRACE(bak);
        CStdioFile in;
        ASSERT_TRUE(in.Open(CString(t.programPath() + "cfg.txt"), CFile::modeRead | CFile::typeText));
        CString failure;
        ASSERT_TRUE(CopyOpenFile(in, CString(t.programPath() + bak), failure)) << failure.str();
        EXPECT_FALSE(std::filesystem::is_symlink(t.path() + "/" + bak));
        EXPECT_EQ(t.read(bak), "settings\n");
        struct stat st;
        ASSERT_EQ(::stat((t.path() + "/" + bak).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
    EXPECT_EQ(t.read("elsewhere/precious.txt"), "precious\n");
}

// A write through a link removes the stale temporaries of our pattern beside the link too: a replacing
// write there that was cut off (the copy of a configuration that is a link) left one until the next copy.
TEST(TextFile, WriteThroughALinkRemovesStaleTemporariesBesideTheLink)
{
    TempDir t;
    t.write("elsewhere/cfg.txt", "old\n");
    std::filesystem::create_symlink(t.path() + "/elsewhere/cfg.txt", t.path() + "/cfg.txt");
    for (const char* stale : {".cfg.txt.bak.orvatmpAb12Cd", "elsewhere/.cfg.txt.orvatmpXy34Zw"}) {
        const std::string p = t.write(stale, "x");
        std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    CStdioFile f;
    ASSERT_TRUE(f.Open(CString(t.programPath() + "cfg.txt"), CFile::modeCreate | CFile::modeWrite));
    f.WriteString("new\n");
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(t.read("elsewhere/cfg.txt"), "new\n");
    EXPECT_FALSE(std::filesystem::exists(t.path() + "/.cfg.txt.bak.orvatmpAb12Cd"));
    EXPECT_FALSE(std::filesystem::exists(t.path() + "/elsewhere/.cfg.txt.orvatmpXy34Zw"));
}

// A copy of an open file is what was read from it, whatever has been put at its path since (another
// program's save renames its new file over it).
TEST(TextFile, CopyOfAnOpenFileIsWhatWasRead)
{
    TempDir t;
    t.write("cfg.txt", "first\nsecond\n");
    CStdioFile in;
    ASSERT_TRUE(in.Open(CString(t.programPath() + "cfg.txt"), CFile::modeRead | CFile::typeText));
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(in.GetLinesRead(), 2);
    {
        CStdioFile other;
        ASSERT_TRUE(other.Open(CString(t.programPath() + "cfg.txt"), CFile::modeCreate | CFile::modeWrite));
        other.WriteString("replaced\n");
        ASSERT_TRUE(other.Close());
    }
    CString failure;
    ASSERT_TRUE(CopyOpenFile(in, CString(t.programPath() + "cfg.txt.bak"), failure)) << failure.str();
    EXPECT_EQ(t.read("cfg.txt.bak"), "first\nsecond\n");
    EXPECT_EQ(t.read("cfg.txt"), "replaced\n");
    EXPECT_EQ(in.GetLinesRead(), 0);  // read from its start again
}

TEST(TextFile, TextModeStoresLineEndsAsCrLf)
{
    TempDir t;
    struct Case {
        const char* name;
        unsigned mode;
        std::vector<std::string> pieces;
        std::string stored;
    };
    const Case cases[] = {
        {"line feeds", CFile::typeText, {"a\n", "b\n"}, "a\r\nb\r\n"},
        {"CR LF kept", CFile::typeText, {"a\r\n", "b\r", "\n"}, "a\r\nb\r\n"},
        {"binary untouched", CFile::typeBinary, {"a\n", "b\r\n"}, "a\nb\r\n"},
    };
    for (const Case& c : cases) {
        std::string p = t.path() + "/out.txt";
        CStdioFile f;
        ASSERT_TRUE(f.Open(CString(p), CFile::modeCreate | CFile::modeWrite | c.mode)) << c.name;
        for (const std::string& piece : c.pieces) f.WriteString(CString(piece));
        ASSERT_TRUE(f.Close()) << c.name;
        EXPECT_EQ(t.read("out.txt"), c.stored) << c.name;
        // Read back, the line ends are gone either way.
        ASSERT_TRUE(f.Open(CString(p), CFile::modeRead | CFile::typeText));
        CString line;
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, "a") << c.name;
    }
}

TEST(TextFile, WritingAFolderRemovesStaleTemporariesOfOurPattern)
{
    TempDir t;
    struct Entry {
        const char* name;
        bool old;
        bool kept;
    };
    const Entry entries[] = {
        {".cfg.txt.orvatmpAb12Cd", true, false}, {".Materials_BACKUP.MLB.orvatmpx9Y8z7", true, false},
        {".cfg.txt.orvatmpZZZZZZ", false, true},  // a write that may still be running
        {"cfg.txt.orvatmpAb12Cd", true, true},    // not hidden: not ours
        {".cfg.txt.orvatmpAb12C", true, true},    // five letters: not mkstemp's
        {".cfg.txt.tmpAb12Cd", true, true},       // another program's temporary of the same scheme
        {".cfg.txt.bakAb12Cd", true, true},
    };
    for (const Entry& e : entries) {
        std::string p = t.write(e.name, "x");
        if (e.old)
            std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    std::filesystem::create_directories(t.path() + "/.dir.orvatmpAb12Cd");
    CStdioFile f;
    ASSERT_TRUE(f.Open(CString(t.programPath() + "cfg.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    f.WriteString("new\n");
    ASSERT_TRUE(f.Close());
    for (const Entry& e : entries) EXPECT_EQ(std::filesystem::exists(t.path() + "/" + e.name), e.kept) << e.name;
    EXPECT_TRUE(std::filesystem::is_directory(t.path() + "/.dir.orvatmpAb12Cd"));
}

TEST(TextFile, FailedCommitIsReported)
{
    TempDir t;
    t.write("target/keep.txt", "k");  // a non-empty folder where the file should go: the rename must fail
    CStdioFile f;
    ASSERT_TRUE(f.Open(CString(t.programPath() + "target"), CFile::modeCreate | CFile::modeWrite));
    f.WriteString("data");
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(t.read("target/keep.txt"), "k");
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(t.path())) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, 1);  // the temporary file is gone
    EXPECT_FALSE(f.Open(CString("\\nonexistent-folder-xyz\\a.txt"), CFile::modeCreate | CFile::modeWrite));
}

TEST(MessageBox, RecorderAnswersAndRestores)
{
    {
        CRecordingMessageBox rec;
        rec.answers = {IDNO};
        EXPECT_EQ(AfxMessageBox("first"), IDOK);
        EXPECT_EQ(AfxMessageBox("print all?", MB_YESNO), IDNO);
        EXPECT_EQ(AfxMessageBox("again?", MB_YESNO), IDYES);
        ASSERT_EQ(rec.messages.size(), 3u);
        EXPECT_TRUE(rec.Contains("print"));
        {
            CRecordingMessageBox inner;
            AfxMessageBox("inner");
            EXPECT_EQ(inner.messages.size(), 1u);
        }
        AfxMessageBox("after");
        EXPECT_EQ(rec.messages.size(), 4u);
    }
}

// The GUI's real box is only the fallback: a recorder a test made before the GUI started keeps receiving.
TEST(MessageBox, FallbackNeverReplacesAnInstalledHandler)
{
    int shown = 0;
    CRecordingMessageBox rec;
    SetFallbackMessageBoxHandler([&](const CString&, unsigned) {
        ++shown;
        return IDOK;
    });
    AfxMessageBox("after the GUI started");
    SetFallbackMessageBoxHandler(nullptr);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(rec.Contains("after the GUI started"));
}
