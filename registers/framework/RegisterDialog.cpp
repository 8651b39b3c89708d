#include "registers/framework/RegisterDialog.h"

#include "registers/framework/RegisterWindow.h"

#include <QVBoxLayout>

RegisterDialog::RegisterDialog(RegisterWindow* window, QWidget* parent) : QDialog(parent), m_window(window)
{
    setObjectName(window->objectName() + QStringLiteral("Dialogo"));
    setWindowTitle(window->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    window->setPickerMode(true);
    if (window->spec().size.isValid())
        resize(window->spec().size);
}
