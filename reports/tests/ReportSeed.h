#pragma once

#include "platform/db/Db.h"

#include <QDateTime>

// Um banco pequeno para os relatórios, em volta de março de 2026 (o mês do
// relógio dos testes): linhas no mês e logo fora dele (28/02 e 01/04), dois
// usuários, duas pessoas, dois equipamentos, dois tipos de veículo, tickets,
// eventos de acesso com e sem fotos, movimentos de caixa, contas a receber e
// a pagar, produtos ativos e inativos com movimentos de estoque.
struct ReportSeed {
    int admin = 0, caixa2 = 0;          // usuários (o administrador é o semeado)
    int ana = 0, bruno = 0;             // pessoas
    int entrada = 0, saida = 0;         // equipamentos
    int carro = 0, moto = 0;            // tipos de veículo
    int k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0;   // tickets
    int l1 = 0, l2 = 0, l3 = 0, l4 = 0;           // eventos de acesso
    int s1 = 0, s2 = 0, s0 = 0;                   // sessões de caixa
    int mensal = 0;                               // serviço
    int cafe = 0, agua = 0, bala = 0;             // produtos
    int r1 = 0, r2 = 0, r3 = 0, r4 = 0;           // contas a receber
    int c1 = 0, c2 = 0;                           // contas a pagar

    // Apaga o que uma semeadura anterior deixou e semeia de novo.
    void seed(db::Db& db, int adminId);

    static QDateTime at(int month, int day, int hour, int minute = 0, int second = 0);
};
