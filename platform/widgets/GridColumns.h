#pragma once

#include <QString>

class QTableView;

// Larguras das colunas das grades: uma coluna nunca fica mais estreita que o
// seu título nem que um valor típico dela, medidos na fonte da grade.
namespace gridcolumns {

// Largura que o título da coluna e a amostra de valor pedem para caber inteiros.
int larguraMinima(const QTableView* grade, int coluna, const QString& amostra = {});

// Põe na coluna a largura dada (0: a largura atual), alargada até o título e a
// amostra caberem. A grade precisa já ter o seu modelo.
void ajustaColuna(QTableView* grade, int coluna, int largura = 0, const QString& amostra = {});

// Todas as colunas da grade, cada uma alargada até o seu título caber.
void ajustaTitulos(QTableView* grade);

}  // namespace gridcolumns
