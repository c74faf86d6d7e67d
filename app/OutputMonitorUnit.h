#pragma once
// The progress window of a running output: its caption says what is being
// written, groups of labelled values what it was asked for and where it is,
// a bar how far it is, and "_Stop" asks the output to end.
#include <QDialog>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace app {

class TOutputMonitorForm : public QDialog {
    Q_OBJECT
public:
    // captionKey: the dictionary key of what is being written ("_CSVMonitorForm").
    explicit TOutputMonitorForm(const char *captionKey, QWidget *parent = nullptr);

    // A group of values (titled unless titleKey is null), each under the
    // dictionary key of its label ("_FirstPage:"); a value stays as given
    // until it is set.
    using TRows = std::vector<std::pair<std::string, QString>>;
    void AddGroup(const char *titleKey, const TRows &rows);
    void SetValue(const std::string &labelKey, const QString &value, const QString &hint = {});
    QString Value(const std::string &labelKey) const;

    void ShowProgress(qint64 done, qint64 total);
    // The output has ended: the window closes without asking it to stop.
    void Finish();
    int Percent() const;

    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *StopButton = nullptr;

signals:
    void StopClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *Groups = nullptr;
    std::map<std::string, QLabel *> Values;
    bool Ended = false;
};

}  // namespace app
