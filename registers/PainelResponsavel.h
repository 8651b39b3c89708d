#pragma once

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QString>

// A faixa em negrito do alto dos diálogos de vínculos (de quem são os itens).
inline QLabel* criaPainelResponsavel(QWidget* parent)
{
    auto* painel = new QLabel(parent);
    painel->setObjectName(QStringLiteral("pnlResponsavel"));
    painel->setFrameShape(QFrame::Panel);
    painel->setAlignment(Qt::AlignCenter);
    painel->setMinimumHeight(32);
    QFont bold = painel->font();
    bold.setBold(true);
    painel->setFont(bold);
    return painel;
}
