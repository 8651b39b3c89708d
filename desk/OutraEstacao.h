#pragma once

#include <QString>

namespace db {
class Db;
}

// Mensagens de uma gravação do guichê que perdeu para outra estação: dizem o
// que aconteceu, não só que não deu.

// Por que uma gravação guardada do guichê não achou o ticket como o tinha
// lido: relê o ticket e diz o que outra estação (ou a catraca) fez com ele.
// `naoEncontrado` é o texto da página para um ticket que não existe mais.
QString ticketPerdidoText(db::Db& db, int ticketId, const QString& naoEncontrado);

// Os textos, para as mensagens e os testes.
QString ticketJaPagoText();          // pago por outra estação depois da leitura
QString ticketJaSaiuText();          // saída registrada (balcão ou catraca)
QString ticketCanceladoText();       // cancelado por outra estação
QString ticketAlteradoText();        // voltou a outro estado

// A sessão de caixa travada na gravação não está mais aberta. `carregadaAberta`:
// a página a tinha carregado aberta (então outra estação a fechou); senão o
// caixa nem tinha sido aberto.
QString caixaIndisponivelText(bool carregadaAberta);
QString caixaFechadoOutraEstacaoText();
