/*
 * Implements the two View-menu descriptions of the open list. The Create functions fill a dialog
 * from the loaded documents. The Show functions hand a creating lambda to RunModal, which builds
 * and executes the dialog. Any std::exception from either step becomes a log line, an optional
 * error box and the returned text.
 */
#include "app/ListCommandsUnit.h"

#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "app/ShowConditionUnit.h"
#include "app/ShowListInfoUnit.h"
#include "dictionary/LanguageUnit.h"

#include "model/TarvilexDataModuleUnit.h"

#include <QMessageBox>
#include <QPlainTextEdit>

#include <exception>
#include <vector>

namespace app {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

// Runs the command; its failure is reported where the user started it.
// The box leads with what could not be shown, of which file; the raised
// message follows as its detail.
template <typename Create>
std::string RunModal(QWidget *parent, bool quietMessages, const std::string &what, Create create)
{
    std::string error;
    try {
        // The returned unique_ptr is a temporary, so the dialog is destroyed right after exec
        // returns.
        create()->exec();
    } catch (const std::exception &e) {
        error = e.what();
    }
    // Logged even when quietMessages suppresses the box, so the failure is still recorded.
    if (!error.empty()) model::WriteLogLineQuietly(error);
    if (!error.empty() && !quietMessages) {
        // The box title is the translated "_Error", its main text names what failed and the file,
        // and the raised message is the detail.
        QMessageBox box(QMessageBox::Critical, Q(dictionary::Translate("_Error")), Q(what), QMessageBox::Ok, parent);
        box.setInformativeText(Q(error));
        box.exec();
    }
    return error;
}

}  // namespace

std::unique_ptr<TShowListInfoForm> CreateListInfoForm(QWidget *parent, document::TDataModules &modules, const document::TOpenList &list)
{
    auto form = std::make_unique<TShowListInfoForm>(modules.ListGeneration.ListGeneration, list.FileName, parent);
    form->SetRecordCount(list.Header.RecordCount);
    form->SetRemark(list.Remark);
    // The period is shown as "first - last", each date formatted by the dictionary.
    form->SetPeriod(dictionary::FormatDate(list.Header.PeriodFirst) + " - " +
                    dictionary::FormatDate(list.Header.PeriodLast));
    return form;
}

std::unique_ptr<TShowConditionForm> CreateConditionForm(QWidget *parent, document::TDataModules &modules)
{
    model::SetReferenceDateOfGeneration(
        platform::AttributeText(modules.ListGeneration.ListGeneration.Root(), "dateofgeneration"));
    std::vector<std::string> lines;
    // Collects one text line per description line, which are then joined with newlines into the
    // memo.
    modules.ListCondition.DescribeListCondition(modules.ConditionDescription, lines);
    auto form = std::make_unique<TShowConditionForm>(parent);
    form->SetConditionName(modules.ListCondition.ListConditionName());
    QStringList text;
    for (const std::string &line : lines) text << Q(line);
    form->Memo1->setPlainText(text.join('\n'));
    return form;
}

std::string ShowListInfo(QWidget *parent, document::TDataModules &modules, const document::TOpenList &list, bool quietMessages)
{
    // The failure sentence is built before the dialog is created, so it names the file even if
    // creation throws.
    return RunModal(parent, quietMessages, dictionary::Translate("_ListInfoCannotBeShown") + ": " + list.FileName,
                    [&] { return CreateListInfoForm(parent, modules, list); });
}

std::string ShowListingConditions(QWidget *parent, document::TDataModules &modules, const document::TOpenList &list,
                                  bool quietMessages)
{
    return RunModal(parent, quietMessages, dictionary::Translate("_ConditionsCannotBeShown") + ": " + list.FileName,
                    [&] { return CreateConditionForm(parent, modules); });
}

}  // namespace app
