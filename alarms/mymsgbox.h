#pragma once
// The window of a message alarm: shows the alarm's text and rings its wave on the first five
// seconds of every minute until OK. Modeless; every message alarm opens one of its own, and each
// is destroyed when it closes.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

namespace mivora {

class TMsgAlrm : public QWidget {
    Q_OBJECT
public:
    // parent: the window it closes with; it stays a window of its own, centred on the screen.
    explicit TMsgAlrm(QWidget* parent = nullptr);

    // Reachable for the dispatcher and for tests.
    QTextEdit* Memo1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QLabel* AlarmWav = nullptr;  // hidden: the wave path to ring, or "NONE"
    QLabel* AlarmTime = nullptr; // hidden: the ring counter, "AlarmTime" until the first tick
    QTimer* Timer1 = nullptr;

    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OKBtnClick();
    void FormClose();
};

// The latest message window opened; the program keeps no other reference.
namespace Mymsgbox {
extern QPointer<TMsgAlrm> MsgAlrm;
} // namespace Mymsgbox

} // namespace mivora
