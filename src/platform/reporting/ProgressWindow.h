#pragma once

#include <QWidget>

class ProcessManager;
class QLabel;
class QProgressBar;
class QPushButton;

// The small window of a report run: a progress bar, two text lines (the
// second shows the percentage), a Pause button that reports may show and a
// Cancel button that cancels the run.
class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWindow(ProcessManager& process, QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return m_bar; }
    QLabel* userText() const { return m_userText; }
    QLabel* percentText() const { return m_percentText; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void showPercent(int percent);

    QProgressBar* m_bar;
    QLabel* m_userText;
    QLabel* m_percentText;
    QPushButton* m_pause;
    QPushButton* m_cancel;
};
