#pragma once

#include <QDialog>

// "About Tarvo": the program icon, the warning about the program's state and where to report problems.
class CAboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutBox(QWidget* parent = nullptr);

    static constexpr const char* kWarning =
        "WARNING:  This software program is not completed.  \n- I consider this an alpha quality program, hence "
        "has some limitations and bugs.  \n- Use at your risk.\n- If you lose your data I am not responsible. ";
    static constexpr const char* kReportInvitation =
        "Found a problem? Please report it with the steps that lead to it, and the file if you can share it.";
};
