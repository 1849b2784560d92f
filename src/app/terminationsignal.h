#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, kill) into a signal of the event loop, so
// that the program closes its window the ordinary way: documents ask their questions and the settings are saved.
class CTerminationSignal final : public QObject {
    Q_OBJECT
public:
    explicit CTerminationSignal(QObject* parent = nullptr);
    ~CTerminationSignal() override;

signals:
    void Requested();

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};
