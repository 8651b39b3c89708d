#pragma once

#include <QString>

class QLineEdit;

// Endereço e porta dos equipamentos e câmeras como o monitor os compara.
namespace EnderecoRede {

// Endereço IP ao sair da caixa: sem brancos nas pontas; um IPv4 válido (quatro
// grupos de 0 a 255, brancos só nas pontas dos grupos) na forma em que a rede o
// informa, sem zeros à esquerda ("010.000.000.005 " -> "10.0.0.5"); qualquer
// outro texto tem cada branco trocado por "0".
QString NormalizaIP(const QString& texto);

// A regra acima aplicada ao texto da caixa (não mexe nela quando já está na forma).
void AplicaIP(QLineEdit& caixa);

// Porta gravada: sem brancos nas pontas (a caixa aceita só até 4 dígitos).
QString NormalizaPorta(const QString& texto);

}  // namespace EnderecoRede
