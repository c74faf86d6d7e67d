#pragma once
// The main window over fresh data modules, with the test's folder as the
// program folder and Hungarian as the language: what the window tests share.
#include "app/ListViewUnit.h"
#include "dictionary/LanguageUnit.h"
#include "document/DataModulesUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace apptest {

class TMainWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureApplication(); }
    void SetUp() override
    {
        testsupport::UseAsProgramFolder(Folder);
        dictionary::SetLanguageIndex(0);
        Modules = std::make_unique<document::TDataModules>();
        NewForm();
    }
    void TearDown() override
    {
        Form.reset();
        Modules.reset();
        dictionary::SetLanguageIndex(0);
    }
    // A new window that keeps its messages to itself.
    void NewForm()
    {
        Form = std::make_unique<app::TListViewForm>(*Modules);
        Form->QuietMessages = true;
    }
    // Shown at a size where the grid paints rows.
    void ShowForm()
    {
        Form->resize(1000, 700);
        Form->show();
    }
    // A fixture list in the test's folder; its path.
    std::string Write(const std::string &name, const fixtures::TListOptions &options = {},
                      const std::vector<fixtures::TCall> &calls = fixtures::SampleCalls())
    {
        fixtures::WriteList(Folder.File(name), options, calls);
        return Folder.File(name);
    }

    testsupport::TTempFolder Folder;
    std::unique_ptr<document::TDataModules> Modules;
    std::unique_ptr<app::TListViewForm> Form;
};

}  // namespace apptest
