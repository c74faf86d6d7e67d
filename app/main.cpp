// Start-up: separators and reference date first, then the data modules and
// the main window, then one of the four start modes by the first argument.
#include "document/DataModulesUnit.h"
#include "app/StartupUnit.h"
#include "dictionary/LanguageUnit.h"

#include <QApplication>

#include <clocale>
#include <memory>
#include <cstdlib>

int main(int argc, char *argv[])
{
    dictionary::InitStartupValues();
    // Batch runs need no display: with none, Qt draws offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string argument = argc > 1 ? std::string(argv[1]) : std::string();
    // A job draws pages but never shows a window: it gets no widget application.
    std::unique_ptr<QGuiApplication> application;
    if (app::StartModeOf(argument) == app::TStartMode::JobFile)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
    // Qt takes the user's locale for everything; number texts stay ours.
    std::setlocale(LC_NUMERIC, "C");
    return app::RunProgram(argument);
}
