#pragma once

#include <QString>

class AppContext;
class QAction;
class QDate;
class QMenu;
class QPushButton;
class QWidget;

// O menu dos botões de impressão das janelas ("Editar Relatório", "Editar
// Recibo"): clique direito no botão abre o menu; os itens de edição só ficam
// habilitados quando o programa tem designer (ctx.reports()->canDesign()).
namespace reportmenu {

// Menu vazio, filho de `owner`, com o objectName dado ("PopupMenu1").
QMenu* cria(QWidget* owner, const QString& objectName, AppContext& ctx);
// Um item de edição de modelo; habilitado conforme o designer.
QAction* itemEditar(QMenu* menu, const QString& objectName, const QString& texto, AppContext& ctx);
// O clique direito em `botao` abre o menu.
void noBotao(QPushButton* botao, QMenu* menu);
// Há apresentador e designer?
bool podeEditar(const AppContext& ctx);

// "Período : dd/MM/yyyy até dd/MM/yyyy" (a data curta do Brasil).
QString textoPeriodo(const QDate& inicio, const QDate& fim);

}  // namespace reportmenu
