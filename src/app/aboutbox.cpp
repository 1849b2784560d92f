/*
 * Builds a fixed dialog once in its constructor: icon, name with version and OK button on top, two
 * paragraphs of text below. OK closes it through accept.
 */
#include "app/aboutbox.h"

#include "app/appicons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle(tr("About Tarvo"));
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcons::Program().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* name = new QLabel(QStringLiteral("<b>Tarvo</b> %1").arg(QStringLiteral(TARVO_VERSION)), this);
    auto* spacer = new QLabel(QStringLiteral("  "), this);
    // Shown as written, while the report text below goes through tr.
    auto* warning = new QLabel(QString::fromUtf8(kWarning), this);
    auto* report = new QLabel(tr(kReportInvitation), this);
    for (QLabel* label : {warning, report}) {
        // Without wrapping, the longest line would dictate the width of the dialog.
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(name, 0, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    layout->addWidget(spacer, 1, 1);
    // Both texts span all three columns, below the icon and the button, which cover rows 0 and 1.
    layout->addWidget(warning, 2, 0, 1, 3);
    layout->addWidget(report, 3, 0, 1, 3);
    // Extra width goes to the name's column, so the button keeps to the right edge.
    layout->setColumnStretch(1, 1);
    setMinimumWidth(420);
}
