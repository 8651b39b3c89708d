#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QMenuBar;

// Um módulo: item do menu principal com descrição. O número do módulo é a
// chave dos direitos (NIVEL_ACESSO_GRUPO_USUARIO.ID_MODULO) e a descrição é
// gravada como está em DESCRICAO.
struct ModuleEntry {
    QString objectName;    // do item de menu
    QString caption;
    int modulo = 0;
    QString descricao;     // a dica do item
    int tag = 0;           // 1: governa o botão "Pessoas"; 2: o botão "Estacionamento"
    QString windowClass;   // janela aberta pelo item
    QStringList menuPath;  // submenus até o item ("Cadastros", "Usuários")
    bool separatorAfter = false;
};

namespace ModuleTable {

// Os 24 itens com número de módulo, na ordem do menu (o 23 aparece duas vezes:
// "Convênio" e "Câmeras" dividem uma linha de direitos por grupo).
const std::vector<ModuleEntry>& entries();

// O módulo do item com este objectName, ou nulo (submenus, separadores e os
// itens sem módulo).
const ModuleEntry* byObjectName(const QString& objectName);

// objectName do submenu com esta legenda ("Cadastros" -> "Cadastros1").
QString submenuObjectName(const QString& caption);

// Monta os submenus e os itens dos módulos, com separadores, na barra. Cada
// item leva a descrição como dica (statusTip e toolTip) e o número do módulo
// em data().
void buildMenu(QMenuBar* bar);

}  // namespace ModuleTable
