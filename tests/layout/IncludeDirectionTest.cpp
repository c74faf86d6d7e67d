// The folders depend on each other one way only, and the plain layers never
// reach for Qt Widgets. Reads the #include lines of every source file.
#include <QLibraryInfo>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first: a folder may include its own files and those of the folders before it.
const std::vector<std::string> Layers = {"platform", "dictionary", "model", "formats",
                                         "document", "output",     "editors", "app"};
// Only windows may use widgets; the dictionary's window translation and language
// chooser are the small widget library every window shares.
const std::vector<std::string> WidgetFolders = {"editors", "app"};
const std::vector<std::string> WidgetFiles = {"dictionary/TranslateWindowUnit", "dictionary/SelectLanguageUnit"};

int LayerOf(const std::string &folder)
{
    for (std::size_t i = 0; i < Layers.size(); ++i)
        if (Layers[i] == folder) return int(i);
    return -1;
}

bool IsWidgetHeader(const std::string &name)
{
    static const std::string widgets =
        QLibraryInfo::path(QLibraryInfo::HeadersPath).toStdString() + "/QtWidgets/";
    return fs::exists(widgets + name);
}

struct TInclude {
    std::string File, Target;
    bool Quoted;
};

std::vector<TInclude> IncludesOf(const fs::path &file, const std::string &relative)
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<TInclude> found;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include)) found.push_back({relative, m[2], m[1] == "\""});
    return found;
}

std::vector<TInclude> AllIncludes()
{
    std::vector<TInclude> all;
    const fs::path root = TARVILEX_SOURCE_DIR;
    for (const std::string &folder : Layers)
        for (const auto &entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const auto includes = IncludesOf(entry.path(), fs::relative(entry.path(), root).string());
            all.insert(all.end(), includes.begin(), includes.end());
        }
    return all;
}

}  // namespace

TEST(IncludeDirection, FoldersIncludeOnlyThoseBelowThem)
{
    const auto includes = AllIncludes();
    ASSERT_GT(includes.size(), 100u);   // the walk found the sources
    for (const TInclude &i : includes) {
        if (!i.Quoted) continue;
        const std::string from = i.File.substr(0, i.File.find('/'));
        const std::string to = i.Target.substr(0, i.Target.find('/'));
        if (LayerOf(to) < 0) continue;   // generated or third-party headers
        EXPECT_LE(LayerOf(to), LayerOf(from)) << i.File << " includes " << i.Target;
    }
}

TEST(IncludeDirection, OnlyWindowsUseWidgets)
{
    ASSERT_TRUE(IsWidgetHeader("QWidget")) << "Qt Widgets headers not found";
    ASSERT_FALSE(IsWidgetHeader("QPainter"));
    for (const TInclude &i : AllIncludes()) {
        if (i.Quoted || !IsWidgetHeader(i.Target)) continue;
        const std::string folder = i.File.substr(0, i.File.find('/'));
        const std::string unit = i.File.substr(0, i.File.rfind('.'));
        const bool allowed = std::find(WidgetFolders.begin(), WidgetFolders.end(), folder) != WidgetFolders.end() ||
                             std::find(WidgetFiles.begin(), WidgetFiles.end(), unit) != WidgetFiles.end();
        EXPECT_TRUE(allowed) << i.File << " includes the widget header " << i.Target;
    }
}
