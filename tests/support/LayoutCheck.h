#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Verificação da disposição de uma janela já mostrada (show() e eventos
// processados): percorre os filhos visíveis de `root` e descreve, um por
// linha, cada controle que
//   - sai da área visível do pai (parte dele fica cortada), ou
//   - se sobrepõe a um irmão visível, ou
//   - ficou menor que o mínimo que o próprio controle pede (texto cortado).
// Lista vazia = tudo inteiro. As partes internas dos controles compostos
// (a caixa de texto de um combo, os botões de uma barra de abas, o interior
// de uma grade) não são percorridas; o conteúdo de uma QScrollArea pode
// passar da área visível (é para isso que ela rola), mas os controles dele
// são verificados entre si.
//
// Uso nos testes:
//     w->show();
//     QVERIFY(QTest::qWaitForWindowExposed(w));
//     const QStringList p = LayoutCheck::problems(w);
//     QVERIFY2(p.isEmpty(), qPrintable(p.join(u'\n')));
namespace LayoutCheck {

struct Options {
    bool outsideParent = true;    // controle saindo do pai
    bool overlap = true;          // irmãos sobrepostos
    bool belowMinimum = true;     // menor que minimumSizeHint()
    int tolerance = 0;            // pixels de folga em cada regra
    // Um painel posto à mão (fora do layout do pai) que flutua sobre uma
    // grade irmã: essa sobreposição é de propósito e não conta.
    bool floatingOverViews = false;
};

QStringList problems(const QWidget* root, const Options& options);
QStringList problems(const QWidget* root);

// Nome legível de um controle nas mensagens: "objectName (Classe)" ou só a
// classe com o caminho dos pais com nome.
QString describe(const QWidget* w);

}  // namespace LayoutCheck
