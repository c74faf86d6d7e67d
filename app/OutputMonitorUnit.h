#pragma once
// The progress window of a running output: its caption says what is being
// written, a bar how far it is, and "_Stop" asks the output to end.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace app {

class TOutputMonitorForm : public QDialog {
    Q_OBJECT
public:
    // captionKey: the dictionary key of what is being written ("_CSVMonitorForm").
    explicit TOutputMonitorForm(const char *captionKey, QWidget *parent = nullptr);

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
    bool Ended = false;
};

}  // namespace app
