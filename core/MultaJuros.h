#pragma once

#include "common/Money.h"

// Multa e juros de uma conta vencida, já arredondados a centavos (uma vez).
//  - dias <= 0 (paga até o vencimento) ou serviço sem cobrança: 0;
//  - multa: `multa` % do valor, uma vez;
//  - juros: `juros` % ao dia × dias, sobre o valor (juros simples).
// Percentuais com quatro casas (CONFIGURACAO.MULTA e JUROS). Usada no
// recebimento de mensalidades do guichê e na janela de contas a receber.
Money calculaMultaJuros(Money valor, int dias, bool cobrar, Money multa, Money juros);
