#pragma once

#include <QDialog>
#include <QString>

// Diálogo modal do guichê com borda de título e só o menu do sistema (sem
// minimizar nem maximizar pela moldura).
inline void configuraDialogo(QDialog& dialogo, const QString& nome, const QString& titulo)
{
    dialogo.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialogo.setObjectName(nome);
    dialogo.setWindowTitle(titulo);
    dialogo.setModal(true);
}
