#pragma once
// A list written with the project's writer, opened, and a format given as
// XML text: what the writer tests start from.
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "output/CSVUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace outputtest {

struct TProgramRun {
    int ExitCode = -1;   // -1 when the program did not end normally
    std::string Output, Errors;
    std::string Text() const { return Output + Errors; }
};

// A program run as an unattended caller starts one: no display, no
// standard input.
inline TProgramRun RunProgram(const QString &program, const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(timeoutMs)) << program.toStdString() << " did not end";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// The built program on a job file.
inline TProgramRun RunJob(const std::string &jobPath, int timeoutMs = 120000)
{
    return RunProgram(QString(TARVILEX_BIN_DIR) + "/TarvilexViewer", {QString::fromStdString(jobPath)}, timeoutMs);
}

// Pages are drawn with Qt Gui: one application for the test program.
inline void EnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "tests_output";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

// A `listformat` document with the given root attributes and `page` content.
inline std::string FormatText(const std::string &attributes, const std::string &bands)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listformat name=\"t\" formattype=\"csv\" " + attributes +
           "><page>" + bands + "</page></listformat>";
}

class TOutputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramFolderForTesting(Folder.Path());
        dictionary::SetStartupSeparatorsForTesting('-', '.', ':');
        Modules = std::make_unique<document::TDataModules>();
        List = std::make_unique<document::TOpenList>(*Modules);
    }
    void TearDown() override
    {
        List.reset();
        Modules.reset();
        dictionary::SetStartupSeparatorsForTesting('/', '.', ':');
        dictionary::SetLanguageIndex(0);
    }

    void Open(const fixtures::TListOptions &options, const std::vector<fixtures::TCall> &calls = fixtures::SampleCalls())
    {
        const std::string path = Folder.File("calls.TarvilexList");
        fixtures::WriteList(path, options, calls);
        ASSERT_TRUE(List->OpenListFile(path));
    }

    // The CSV bytes of the open list written with the format.
    std::string Csv(const std::string &format)
    {
        const auto job = Job(format);
        const std::string target = Folder.File("out.csv");
        output::WriteCsvFile(target, *job);
        return testsupport::ReadFile(target);
    }

    // An output of the open list with the format, as a command prepares it.
    std::unique_ptr<document::TOutputJob> Job(const std::string &format)
    {
        platform::TXmlDocument document;
        document.LoadFromText(format);
        return std::make_unique<document::TOutputJob>(*List, document);
    }

    testsupport::TTempFolder Folder;
    std::unique_ptr<document::TDataModules> Modules;
    std::unique_ptr<document::TOpenList> List;
};

}  // namespace outputtest
