// TerminationSignals: the signals that ask a process to end, turned into an ordinary quit.
#ifndef APP_TERMINATIONSIGNALS_H
#define APP_TERMINATIONSIGNALS_H

#include <QObject>

class QSocketNotifier;

// SIGTERM (a session ending, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP
// (the terminal gone) would end the process on the spot, leaving the
// preferences unsaved and the run's temporary folder behind. While an object
// of this class exists they emit received() on the user-interface thread
// instead, so the program quits the ordinary way; from then on a further
// signal has its earlier effect again, should quitting hang. One at a time;
// made and destroyed on the user-interface thread.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    // The signals' earlier handling comes back.
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readSignal();
    static void restorePrevious();

    QSocketNotifier *m_notifier = nullptr;
};

#endif // APP_TERMINATIONSIGNALS_H
