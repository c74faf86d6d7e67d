/*
 * Builds the non-modal progress window of an output from dictionary keys: a caption, groups of
 * labelled rows, a percent bar and a Stop button. Rows are remembered by their label key, so
 * SetValue and Value can reach them later; an unknown key is ignored or gives an empty text.
 * Pressing Stop disables the button and emits StopClicked. From then on, or once Finish has been
 * called, the window may close. Before that, close requests and Escape are refused.
 */
#include "app/OutputMonitorUnit.h"

#include "dictionary/LanguageUnit.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

TOutputMonitorForm::TOutputMonitorForm(const char *captionKey, QWidget *parent) : QDialog(parent)
{
    setObjectName("OutputMonitorForm");
    const QString caption = QString::fromStdString(dictionary::Translate(captionKey));
    setWindowTitle(caption);
    // Non-modal, so the main window stays usable while the output runs and progress arrives.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(caption, this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    Groups = new QVBoxLayout;
    layout->addLayout(Groups);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    // The bar works in percent; ShowProgress turns done and total into 0..100.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    StopButton = new QPushButton(QString::fromStdString(dictionary::Translate("_Stop")), this);
    StopButton->setObjectName("StopButton");
    layout->addWidget(StopButton, 0, Qt::AlignHCenter);
    // The button is disabled before the signal is emitted. This stops a second stop request, and
    // it lets closeEvent accept a later close.
    connect(StopButton, &QPushButton::clicked, this, [this] {
        StopButton->setEnabled(false);
        emit StopClicked();
    });
    setMinimumWidth(360);
}

void TOutputMonitorForm::AddGroup(const char *titleKey, const TRows &rows)
{
    QWidget *group = titleKey ? new QGroupBox(QString::fromStdString(dictionary::Translate(titleKey)), this)
                              : new QWidget(this);
    auto *form = new QFormLayout(group);
    // With a null titleKey, the rows sit in a plain widget whose form has no margins, instead of
    // in a titled box.
    if (!titleKey) form->setContentsMargins(0, 0, 0, 0);
    for (const auto &[labelKey, value] : rows) {
        auto *shown = new QLabel(value, group);
        // Values are selectable, so a path or a printer name can be copied out of the window.
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromStdString(dictionary::Translate(labelKey)), shown);
        // A later row with the same key replaces this map entry, so SetValue then reaches only the
        // newest label.
        Values[labelKey] = shown;
    }
    Groups->addWidget(group);
}

void TOutputMonitorForm::SetValue(const std::string &labelKey, const QString &value, const QString &hint)
{
    const auto found = Values.find(labelKey);
    // Keys the monitor does not show are ignored, so callers may set values freely.
    if (found == Values.end()) return;
    found->second->setText(value);
    found->second->setToolTip(hint);
}

QString TOutputMonitorForm::Value(const std::string &labelKey) const
{
    const auto found = Values.find(labelKey);
    return found == Values.end() ? QString() : found->second->text();
}

void TOutputMonitorForm::ShowProgress(qint64 done, qint64 total)
{
    // Integer percent, rounded down. For example, 37 of 150 gives 3700 / 150 = 24. A total of zero
    // or less shows 0.
    ProgressBar1->setValue(total > 0 ? int(done * 100 / total) : 0);
}

void TOutputMonitorForm::Finish()
{
    // Set before close() so that closeEvent accepts the close even while Stop is still enabled.
    Ended = true;
    close();
}

int TOutputMonitorForm::Percent() const { return ProgressBar1->value(); }

// The window stays until the output ends or "_Stop" is pressed: closing it
// or Escape would leave the output running unseen.
void TOutputMonitorForm::closeEvent(QCloseEvent *event)
{
    if (Ended || !StopButton->isEnabled())
        event->accept();
    else
        event->ignore();
}

void TOutputMonitorForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape, which hides the window without going through closeEvent; the
    // key is swallowed instead.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

}  // namespace app
