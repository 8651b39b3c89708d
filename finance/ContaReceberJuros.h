#pragma once

#include "common/Money.h"

// Multa e juros de uma conta a receber atrasada: multa % uma vez e juros %
// por dia de atraso sobre o valor, arredondados a centavos uma única vez.
// Zero com atraso de zero ou menos dias, ou quando o serviço não cobra.
// (Mesma regra do caixa; a mensalidade do balcão tem a sua própria cópia.)
Money contaReceberMultaJuros(Money valor, int dias, bool cobrar, Money multa, Money juros);
