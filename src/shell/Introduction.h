#pragma once

#include "platform/windows/WindowProcedure.h"
#include "shell/GlideTimer.h"
#include "shell/Program.h"

#include <memory>

class ImageViewer;
class QLabel;

// The introduction: the product's picture without a caption, the logo in an
// image viewer and a short text that glides upwards once as the window
// opens. A left click, a left double click, a right click or the loss of the
// focus closes it, once the text has come to rest.
class IntroductionWindow : public WindowProcedure
{
    Q_OBJECT
public:
    // The text's way, in dialog units: from 103 up by 2 every 0.1 s, 25 times.
    static constexpr int GlideFrom = 103;
    static constexpr int GlideStep = 2;
    static constexpr int GlideSteps = 25;
    static constexpr int GlideMs = 100;
    static constexpr const char* LogoResource = "ITQuorvinLogo.png";

    // `timer` paces the glide; the program's own when null.
    IntroductionWindow(Program& program, ProgramThread& thread,
                       std::unique_ptr<GlideTimer> timer = nullptr);
    ~IntroductionWindow() override;

    // The moving text's vertical position in dialog units.
    int textTop() const { return m_top; }
    bool isGliding() const { return m_gliding; }
    ImageViewer* viewer() const { return m_viewer.get(); }

    static QString movingText();

protected:
    QCoro::Task<bool> InitFiles() override;
    int Init() override;
    void Kill() override;
    bool TakeEvent(QObject* target, QEvent* event) override;

private:
    void glide();
    void placeText();
    void createViewer();
    void askClose();

    std::unique_ptr<GlideTimer> m_timer;
    std::unique_ptr<ImageViewer> m_viewer;
    QLabel* m_text = nullptr;
    QWidget* m_region = nullptr;
    int m_top = GlideFrom;
    int m_steps = 0;
    bool m_gliding = false;
    bool m_closeAsked = false;
    bool m_codeOpen = false;
};

// Runs the introduction until it closes; `timer` as for the window.
QCoro::Task<> Introduction(Program& program, ProgramThread& thread,
                           std::unique_ptr<GlideTimer> timer = nullptr);
