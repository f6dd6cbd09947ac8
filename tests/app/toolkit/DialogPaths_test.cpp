/*
 * Checks the functions that turn a file dialog's answer, be it a file URL, a plain path or a typed
 * name with its folder, into a local path, a file URL or a folder URL. Most tests walk a table of
 * cases and name the current one with SCOPED_TRACE, so a failure tells which row broke. An answer
 * that names no local file must come out empty in each form.
 */
#include "toolkit/DialogPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// One row of input and expected output, used by two tests. The existing-folder test reads only
// answer and path, where path is the folder it expects.
struct PathCase {
    const char* what;
    QString answer;
    QString folder;
    QString path;
    QString folderUrl;
};

TEST(DialogPaths, EveryFormADialogAnswersInNamesOneLocalPathAndItsFolder)
{
    // Stands for no folder as input and for no result as output; a null QString compares equal to
    // an empty one.
    const QString none;
    const PathCase cases[] = {
        {"file URL", "file:///a/b.csv", none, "/a/b.csv", "file:///a"},
        {"file URL, a folder is ignored", "file:///a/b.csv", "file:///c", "/a/b.csv", "file:///a"},
        {"plain absolute path", "/a/b.csv", none, "/a/b.csv", "file:///a"},
        {"absolute path, a folder is ignored", "/a/b.csv", "file:///c/", "/a/b.csv", "file:///a"},
        {"typed name in a folder URL", "b.csv", "file:///a", "/a/b.csv", "file:///a"},
        {"typed name in a folder URL with a final slash", "b.csv", "file:///a/", "/a/b.csv", "file:///a"},
        {"typed name in a folder path", "b.csv", "/a/", "/a/b.csv", "file:///a"},
        {"typed name with a subfolder", "c/../d/b.csv", "file:///a", "/a/d/b.csv", "file:///a/d"},
        {"typed name without a folder", "b.csv", none, none, none},
        {"typed name in a relative folder", "b.csv", "a", none, none},
        {"spaces and # in a file URL", "file:///a/my%20data%20%231.csv", none, "/a/my data #1.csv", "file:///a"},
        {"spaces and # in a path", "/a/my data #1.csv", none, "/a/my data #1.csv", "file:///a"},
        {"spaces and # typed", "my data #1.csv", "file:///a%20b/", "/a b/my data #1.csv", "file:///a%20b"},
        {"% in a path is a character", "/a/100%25.csv", none, "/a/100%25.csv", "file:///a"},
        {"folder URL with a final slash", "file:///a/b/", none, "/a/b", "file:///a"},
        {"folder URL without a final slash", "file:///a/b", none, "/a/b", "file:///a"},
        {"the root", "file:///", none, "/", "file:///"},
        {"empty", "", "file:///a", none, none},
        {"another scheme", "http://host/b.csv", "file:///a", none, none},
        {"the scheme is case-sensitive", "FILE:///a/b.csv", none, none, none},
        {"a relative file URL", "file:b.csv", "file:///a", none, none},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dialogpaths::localPath(c.answer, c.folder), c.path);
        // An empty expected path calls for an empty URL, so a failed lookup can be told from a
        // real file.
        EXPECT_EQ(dialogpaths::fileUrl(c.answer, c.folder),
            c.path.isEmpty() ? QUrl() : QUrl::fromLocalFile(c.path));
        // Fully encoded text keeps a space as "%20", so the escaping of the folder is compared
        // too.
        EXPECT_EQ(dialogpaths::folderUrl(c.answer, c.folder).toString(QUrl::FullyEncoded), c.folderUrl);
    }
}

TEST(DialogPaths, AFileUrlGoesBackAndForthUnchanged)
{
    // What the next dialog opens must name the same file again, '#' included.
    const QString path = QStringLiteral("/tmp/a b/c #2.png");
    const QUrl url = dialogpaths::fileUrl(path);
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    EXPECT_EQ(dialogpaths::localPath(url.toString()), path);
    // The round trip in two parts: the folder's URL as text and the bare name together lead back
    // to the same file.
    EXPECT_EQ(dialogpaths::localPath(QStringLiteral("c #2.png"), dialogpaths::folderUrl(path).toString()), path);
    // Held as a URL: a file URL, and the scheme-less URL Qt's own dialog makes of a typed path,
    // which takes the '#' for a fragment.
    EXPECT_EQ(dialogpaths::localPath(url), path);
    // This QUrl has the path "/tmp/a b/c " and the fragment "2.png", so the '#' and what follows
    // it have to be put back to get the whole name.
    EXPECT_EQ(dialogpaths::localPath(QUrl(path)), path);
    // A URL with another scheme gives no local path, just as it does when passed as text.
    EXPECT_EQ(dialogpaths::localPath(QUrl(QStringLiteral("http://host/c.png"))), QString());
}

TEST(DialogPaths, ASavedNameGetsItsFilterExtensionInEveryAnswerForm)
{
    // The extension to add comes from the pattern in parentheses; "*.*" names none, so "abc" stays
    // as typed.
    const QString workspaces = QStringLiteral("Workspace files (*.qzrwsp)");
    const QString rois = QStringLiteral("All files (*.*)");
    struct Case {
        const char* what;
        QString answer;
        QString filter;
        QString path;
    };
    const Case cases[] = {
        {"a bare name typed in the folder", "myws", workspaces, "/a #1/myws.qzrwsp"},
        {"a plain path, as Qt's dialog gives a typed name", "/a #1/myws", workspaces, "/a #1/myws.qzrwsp"},
        {"a picked file URL keeps its extension", "file:///a%20%231/myws.qzrwsp", workspaces, "/a #1/myws.qzrwsp"},
        {"a dot in the name is not an extension", "my.ws", workspaces, "/a #1/my.ws.qzrwsp"},
        {"the all-files filter adds nothing", "abc", rois, "/a #1/abc"},
        {"no name, no file", "", workspaces, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is an escaped URL for "/a #1". An extension is added unless the name already
        // ends in the filter's own, so "my.ws" becomes "my.ws.qzrwsp" while "myws.qzrwsp" is left
        // alone.
        const QUrl got = dialogpaths::savedFileUrl(c.answer, QStringLiteral("file:///a%20%231/"), c.filter);
        EXPECT_EQ(got.toLocalFile(), c.path);
    }
}

TEST(DialogPaths, AProposedNameIsSelectedUpToItsExtension)
{
    struct Case {
        const char* what;
        QString name;
        QString stem;
    };
    const Case cases[] = {
        {"a workspace", "ws1.qzrwsp", "ws1"},
        {"a blank and a '#' in the name", "bare ws #2.csv", "bare ws #2"},
        {"only the last extension", "frames.tar.gz", "frames.tar"},
        {"no extension", "notes", "notes"},
        {"a hidden file's leading dot", ".hidden", ".hidden"},
        {"a final dot", "name.", "name."},
        {"a dot in a folder, none in the name", "sub.d/notes", "sub.d/notes"},
        {"a typed folder", "sub/tpC.csv", "sub/tpC"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The function gives a length, counted from the start of the whole text including any
        // typed folder: "sub/tpC.csv" gives 7, the length of "sub/tpC". A leading or final dot
        // starts no extension, so ".hidden" and "name." count in full.
        EXPECT_EQ(c.name.left(dialogpaths::proposedStemLength(c.name)), c.stem);
    }
}

TEST(DialogPaths, AMissingFolderFallsBackToTheNearestOneThatExists)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Cleaned so that the expected paths have the same plain form as the results they are compared
    // with.
    const QString base = QDir::cleanPath(home.path());
    // The only folder made inside the temporary home; "Documents" and "out #1/a/b" are missing on
    // purpose.
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/out #1")));
    const QString none;
    const PathCase cases[] = {
        {"an existing folder", base + "/out #1", none, base + "/out #1", none},
        {"as a file URL", QUrl::fromLocalFile(base + "/out #1").toString(), none, base + "/out #1", none},
        {"a fresh home's documents folder", base + "/Documents", none, base, none},
        {"two levels missing", base + "/out #1/a/b", none, base + "/out #1", none},
        {"a relative name", "Documents", none, none, none},
        {"empty", "", none, none, none},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The search climbs until a folder exists: from "out #1/a/b" past "a" to "out #1". A
        // relative name has no fixed place to climb from and gives an empty URL.
        const QUrl got = dialogpaths::existingFolderUrl(c.answer);
        EXPECT_EQ(got, c.path.isEmpty() ? QUrl() : QUrl::fromLocalFile(c.path));
    }
}

} // namespace
