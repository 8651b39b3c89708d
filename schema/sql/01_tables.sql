/*
  Tabelas do banco BDDADOS.FDB (dialeto 3, criado com DEFAULT CHARACTER SET UTF8).

  Convenções:
  - Chaves simples: INTEGER NOT NULL, preenchidas pelo gatilho BEFORE INSERT da
    tabela (02_keys.sql) quando chegam NULL ou <= 0. O programa lê a chave nova
    pelo INSERT ... RETURNING.
  - Dinheiro: NUMERIC(18,2). As colunas de ponto flutuante das finanças são
    DOUBLE PRECISION (FLOAT de 32 bits perde centavos: 131072.01 vira 131072.02).
  - Colunas acumuladas e sinalizadores que os programas deixam para o banco
    preencher são NOT NULL DEFAULT 0 (um DEFAULT só vale quando a coluna é omitida).
  - Textos mostrados e ordenados nas listas usam COLLATE UNICODE (ordem
    alfabética com acentos: "Álvaro" junto de "Alberto").
  - Larguras de textos livres: pelo menos o limite da caixa de edição que as
    grava. Cada escolha está comentada ao lado da coluna.
  - Chaves estrangeiras e índices ficam em 03_constraints.sql. PRODUTO.ESTOQUE é
    calculado e só é declarado depois de PRODUTO_ESTOQUE, no fim deste arquivo.
*/

-- Tickets de estacionamento.
-- ESTADO: 0 aberto, 1 pago, 3 saiu (2 não é gravado por ninguém).
CREATE TABLE TICKETS (
  ID                       INTEGER NOT NULL,
  ESTADO                   INTEGER NOT NULL,
  IDENTIFICADOR            VARCHAR(20),
  ENTRADA_DATA_HORA        TIMESTAMP,
  ENTRADA_USUARIO_ID       INTEGER,
  ENTRADA_EQUIP_ID         INTEGER,            -- NULL: entrada feita no balcão
  VEICULO_ID               INTEGER,
  TIPO_VEICULO_ID          INTEGER,
  PAGTO_DATA_HORA          TIMESTAMP,
  PAGTO_USUARIO_ID         INTEGER,
  PAGTO_VALOR              NUMERIC(18,2) DEFAULT 0 NOT NULL,  -- cada pagamento soma
  PAGTO_TARIFA_USADA       INTEGER,
  TIPO_PAGAMENTO           INTEGER,
  OBS                      VARCHAR(100),       -- justificativa: vai também para CAIXA.DESCRICAO (100)
  VALOR_DINHEIRO           NUMERIC(18,2),
  CPF_CNPJ_CLIENTE         VARCHAR(20),        -- CNPJ formatado tem 18 caracteres
  DESCONTO                 NUMERIC(18,2),
  HORA_SAIR                VARCHAR(5),
  SAIDA_CONFIRMADO         INTEGER DEFAULT 0 NOT NULL,
  SAIDA_DATA_HORA          TIMESTAMP,
  SAIDA_USUARIO_ID         INTEGER,
  SAIDA_EQUIP_ID           INTEGER,
  ID_INICIA                INTEGER,
  CANCELADO                INTEGER DEFAULT 0 NOT NULL,
  CONVENIO_ID              INTEGER,
  CANCELAMENTO_DATA_HORA   TIMESTAMP,
  CANCELAMENTO_USUARIO_ID  INTEGER,
  CONSTRAINT PK_TICKETS PRIMARY KEY (ID)
);

-- Sessões de caixa. FECHADO: 'N' aberto, 'S' fechado (no máximo uma aberta,
-- garantido pelo índice único de 03_constraints.sql).
CREATE TABLE INICIA_CAIXA (
  ID_INICIA       INTEGER NOT NULL,
  DATA_INICIOU    TIMESTAMP,
  SALDO_ABERTURA  NUMERIC(18,2),
  FECHADO         CHAR(1),
  USUARIO_ID      INTEGER,
  DATA_FECHOU     TIMESTAMP,
  CONSTRAINT PK_INICIA_CAIXA PRIMARY KEY (ID_INICIA)
);

-- Movimentos de caixa. ORIGEM: 0 abertura, 1 fechamento, 2 entrada de troco,
-- 3 sangria, 4 pagamento de ticket, 5 recebimento de conta, 6 outras saídas,
-- 7 venda de produto.
CREATE TABLE CAIXA (
  ID_CAIXA          INTEGER NOT NULL,
  ID_INICIA         INTEGER,
  DATA              TIMESTAMP,
  DESCRICAO         VARCHAR(100),
  CREDITO           NUMERIC(18,2),
  DEBITO            NUMERIC(18,2),
  TICKET_ID         INTEGER,
  CONTA_RECEBER_ID  INTEGER,
  ORIGEM            INTEGER,
  USUARIO_ID        INTEGER,
  CONSTRAINT PK_CAIXA PRIMARY KEY (ID_CAIXA)
);

-- Vendas de produtos no balcão. DATA_VENDA vem do relógio do servidor.
CREATE TABLE VENDA (
  ID_VENDA        INTEGER NOT NULL,
  PRODUTO_ID      INTEGER,
  QUANTIDADE      DOUBLE PRECISION,
  VALOR_UNITARIO  NUMERIC(18,2),
  USUARIO_ID      INTEGER,
  ID_INICIA       INTEGER,
  OBS_VENDA       VARCHAR(100),
  DATA_VENDA      TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_VENDA PRIMARY KEY (ID_VENDA)
);

-- Liberações manuais pedidas no balcão e executadas pelo monitor.
CREATE TABLE LIBERACOES_MANUAIS (
  ID              INTEGER NOT NULL,
  DATA            TIMESTAMP,
  EQUIPAMENTO_ID  INTEGER,
  TIPO_LIBERACAO  INTEGER,                      -- 0 entrada, outro valor saída
  USUARIO_ID      INTEGER,
  PESSOA_ID       INTEGER,                      -- o balcão grava 0 (sem pessoa)
  EXECUTOU        INTEGER DEFAULT 0 NOT NULL,   -- 0 pendente, 1 executada
  CONSTRAINT PK_LIBERACOES_MANUAIS PRIMARY KEY (ID)
);

-- Equipamentos de controle de acesso (catracas, cancelas, totens).
CREATE TABLE EQUIPAMENTO (
  ID_EQUIPAMENTO    INTEGER NOT NULL,
  NOME_EQUIPAMENTO  VARCHAR(100) COLLATE UNICODE,
  ACESSO            CHAR(1),
  ATIVO             CHAR(1),                    -- '1' ativo, '0' inativo
  NR_IP             VARCHAR(16),
  NR_PORTA          CHAR(4),
  DT_INSTALACAO     TIMESTAMP,
  ENT_SAI           INTEGER,                    -- 0 entrada, 1 saída
  TIPO_VEICULO_ID   INTEGER,
  CANAL_VISITANTE   INTEGER,
  CANAL_FIXO        INTEGER,
  CRIACAO_USU_ID    INTEGER NOT NULL,
  CRIACAO_DATA      TIMESTAMP NOT NULL,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_EQUIPAMENTO PRIMARY KEY (ID_EQUIPAMENTO)
);

-- Câmeras de um equipamento (o mesmo par pode aparecer duas vezes).
CREATE TABLE EQUIPAMENTO_CAMERA (
  EQUIPAMENTO_ID  INTEGER NOT NULL,
  CAMERA_ID       INTEGER NOT NULL
);

-- Câmeras IP.
CREATE TABLE CAMERA (
  ID_CAMERA         INTEGER NOT NULL,
  DESCRICAO_CAMERA  VARCHAR(100) COLLATE UNICODE,
  IP_CAMERA         VARCHAR(16),
  ATIVO             CHAR(1),                    -- '1' ativa, '0' inativa
  CRIACAO_USU_ID    INTEGER,
  CRIACAO_DATA      TIMESTAMP,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_CAMERA PRIMARY KEY (ID_CAMERA)
);

-- Eventos de acesso registrados pelo monitor.
CREATE TABLE LOG_EQUIPAMENTOS (
  ID_LOG           INTEGER NOT NULL,
  DATA             TIMESTAMP,
  EQUIPAMENTO_ID   INTEGER,                     -- 0 quando o endereço não é conhecido
  PESSOA_ID        INTEGER,
  ENT_SAI          INTEGER,
  EVENTO           VARCHAR(100),                -- resposta enviada (até ~50) ou 'LIBERACAO MANUAL'
  IDENTIFICADOR    VARCHAR(20),                 -- o leitor manda 20 dígitos
  RECUSADO         INTEGER,
  MOTIVO_RECUSADO  VARCHAR(50),                 -- motivos fixos, o maior tem 24
  USUARIO_ID       INTEGER,
  CONSTRAINT PK_LOG_EQUIPAMENTOS PRIMARY KEY (ID_LOG)
);

-- Fotos tiradas nos eventos de acesso.
CREATE TABLE LOG_CAMERA (
  ID              INTEGER NOT NULL,
  LOG_ID          INTEGER,
  EQUIPAMENTO_ID  INTEGER,
  NOME_FOTO       VARCHAR(100),                 -- '<evento>-<data e hora>[-n].jpg'
  TICKET_ID       INTEGER,                      -- 0 para crachá
  CONSTRAINT PK_LOG_CAMERA PRIMARY KEY (ID)
);

-- Pessoas (mensalistas, portadores de crachá).
-- ATIVO: 0 bloqueado, 1 ativo, 2 livre, 3 desligado.
CREATE TABLE PESSOA (
  ID_PESSOA          INTEGER NOT NULL,
  NOME               VARCHAR(100) COLLATE UNICODE,
  FOTO_PESSOA        BLOB SUB_TYPE BINARY,
  RG                 VARCHAR(20),
  SSP_RG             VARCHAR(20),
  EMAIL              VARCHAR(100),
  CPF                VARCHAR(20),               -- só dígitos (11). Folga para CNPJ
  ENDERECO           VARCHAR(100),
  BAIRRO             VARCHAR(50),
  CIDADE             VARCHAR(50),
  UF                 VARCHAR(2),
  NUMERO             VARCHAR(20),               -- caixa aceita 20
  COMPLEMENTO        VARCHAR(20),               -- caixa aceita 20
  CEP                VARCHAR(9),
  TELEFONE           VARCHAR(50),
  CELULAR            VARCHAR(50),
  DT_EXPEDICAO_RG    DATE,
  DT_CADASTRO        TIMESTAMP,
  ATIVO              INTEGER,
  CRACHA             VARCHAR(20),
  ID_CLASSIFICACAO   INTEGER,
  VALIDADE_DATA_INI  TIMESTAMP,
  VALIDADE_DATA_FIM  TIMESTAMP,
  OBS_PESSOA         VARCHAR(1000),             -- caixa de várias linhas: VARCHAR e não BLOB de texto
  CRIACAO_USU_ID     INTEGER,
  CRIACAO_DATA       TIMESTAMP,
  ALTERACAO_USU_ID   INTEGER,
  ALTERACAO_DATA     TIMESTAMP,
  CONSTRAINT PK_PESSOA PRIMARY KEY (ID_PESSOA)
);

-- Classificações de pessoa. 'LIVRE' dispensa as verificações da catraca.
CREATE TABLE CLASSIFICACAO_PESSOA (
  ID         INTEGER NOT NULL,
  DESCRICAO  VARCHAR(50) NOT NULL COLLATE UNICODE,
  CONSTRAINT PK_CLASSIFICACAO_PESSOA PRIMARY KEY (ID)
);

-- Veículos de uma pessoa (regravados a cada gravação da pessoa).
CREATE TABLE PESSOA_VEICULO (
  PESSOA_ID   INTEGER NOT NULL,
  VEICULO_ID  INTEGER NOT NULL
);

-- Serviços assinados por uma pessoa: pessoa e serviço identificam a linha.
CREATE TABLE PESSOA_SERVICO (
  PESSOA_ID              INTEGER NOT NULL,
  SERVICO_ID             INTEGER NOT NULL,
  DATA_INICIO            DATE NOT NULL,
  USA_VALORES_ESPECIAIS  INTEGER NOT NULL,
  VALOR                  DOUBLE PRECISION,
  BLOQUEAR_ACESSO        INTEGER NOT NULL,
  BLOQUEAR_TOLERANCIA    SMALLINT,
  DIA_VENCIMENTO         SMALLINT,
  INTERVALO_INICIO       TIME,
  INTERVALO_FIM          TIME,
  CONSTRAINT PK_PESSOA_SERVICO PRIMARY KEY (PESSOA_ID, SERVICO_ID)
);

-- Veículos.
CREATE TABLE VEICULO (
  ID                INTEGER NOT NULL,
  PLACA             VARCHAR(8),
  MARCA             VARCHAR(50),
  MODELO            VARCHAR(50),
  COR               VARCHAR(50),                -- caixa aceita 50
  OBS               VARCHAR(100),               -- caixa aceita 100
  TIPO_VEICULO_ID   INTEGER,
  CRIACAO_USU_ID    INTEGER,
  CRIACAO_DATA      TIMESTAMP,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_VEICULO PRIMARY KEY (ID)
);

-- Tipos de veículo.
CREATE TABLE TIPOS_VEICULO (
  ID_TIPO    INTEGER NOT NULL,
  DESCRICAO  VARCHAR(50) NOT NULL COLLATE UNICODE,
  CONSTRAINT PK_TIPOS_VEICULO PRIMARY KEY (ID_TIPO)
);

-- Tarifas. INICIO/FIM em minutos desde a meia-noite. BASEAR_EM 0 hora do
-- pagamento, 1 hora da entrada.
CREATE TABLE TABELA_PRECO (
  ID                INTEGER NOT NULL,
  DESCRICAO         VARCHAR(50) COLLATE UNICODE,  -- relatório de tickets mostra 50
  ATIVO             INTEGER,
  VALOR_MAXIMO      NUMERIC(18,2),
  TOLERANCIA        INTEGER,
  INICIO            INTEGER,
  FIM               INTEGER,
  SEG               INTEGER,
  TER               INTEGER,
  QUA               INTEGER,
  QUI               INTEGER,
  SEX               INTEGER,
  SAB               INTEGER,
  DOM               INTEGER,
  BASEAR_EM         INTEGER,
  CRIACAO_USU_ID    INTEGER,
  CRIACAO_DATA      TIMESTAMP,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_TABELA_PRECO PRIMARY KEY (ID)
);

-- Faixas de preço de uma tarifa ('hh:mm' de permanência).
CREATE TABLE TABELA_PRECO_ITENS (
  ID               INTEGER NOT NULL,
  TABELA_PRECO_ID  INTEGER,
  DE               VARCHAR(5) NOT NULL,
  ATE              VARCHAR(5),
  VALOR            NUMERIC(18,4) NOT NULL,
  CONSTRAINT PK_TABELA_PRECO_ITENS PRIMARY KEY (ID)
);

-- Tipos de veículo atendidos por uma tarifa.
CREATE TABLE TABELA_PRECO_VEICULO (
  TABELA_PRECO_ID  INTEGER,
  TIPO_VEICULO_ID  INTEGER
);

-- Convênios. TIPO: 0 valor fixo, 1 percentual, 2 desconto em dinheiro,
-- 3 desconto em minutos.
CREATE TABLE CONVENIO (
  ID                    INTEGER NOT NULL,
  DESCRICAO             VARCHAR(100) COLLATE UNICODE,  -- caixa aceita 100
  TIPO                  INTEGER,
  VALOR                 NUMERIC(18,2),
  EXIGIR_JUSTIFICATIVA  INTEGER,
  CRIACAO_USU_ID        INTEGER,
  CRIACAO_DATA          TIMESTAMP,
  ALTERACAO_USU_ID      INTEGER,
  ALTERACAO_DATA        TIMESTAMP,
  CONSTRAINT PK_CONVENIO PRIMARY KEY (ID)
);

-- Serviços recorrentes (mensalidades). GERACAO: 0 periódica, 1 mensal,
-- 2 ao incluir na pessoa.
CREATE TABLE SERVICO (
  ID                   INTEGER NOT NULL,
  DESCRICAO            VARCHAR(100) NOT NULL COLLATE UNICODE,
  VALOR                NUMERIC(18,2) NOT NULL,
  GERACAO              SMALLINT NOT NULL,
  DIA_VENCIMENTO       SMALLINT,
  INTERVALO            SMALLINT,
  BLOQUEAR_ACESSO      INTEGER NOT NULL,
  BLOQUEAR_TOLERANCIA  SMALLINT,
  COBRAR_MULTA_JUROS   INTEGER NOT NULL,
  SERVICO_INICIO       TIME,
  SERVICO_FIM          TIME,
  DESCONTO             DOUBLE PRECISION,
  MULTA                NUMERIC(18,4),
  JUROS                NUMERIC(18,4),
  TOLERANCIA_MULTA     INTEGER,
  CRIACAO_USU_ID       INTEGER NOT NULL,
  CRIACAO_DATA         TIMESTAMP NOT NULL,
  ALTERACAO_USU_ID     INTEGER,
  ALTERACAO_DATA       TIMESTAMP,
  CONSTRAINT PK_SERVICO PRIMARY KEY (ID)
);

-- Contas a receber (de serviço ou de produto: uma das duas chaves).
CREATE TABLE CONTA_RECEBER (
  ID                INTEGER NOT NULL,
  SERVICO_ID        INTEGER,
  PRODUTO_ID        INTEGER,
  PESSOA_ID         INTEGER NOT NULL,
  VENCIMENTO        DATE NOT NULL,
  VALOR             DOUBLE PRECISION NOT NULL,
  VALOR_UNITARIO    NUMERIC(18,2),
  QUANTIDADE        DOUBLE PRECISION,
  OBSERVACAO        VARCHAR(100),
  QUITADO           INTEGER DEFAULT 0 NOT NULL,
  ALTERACAO_USU_ID  INTEGER NOT NULL,
  ALTERACAO_DATA    TIMESTAMP NOT NULL,
  CONSTRAINT PK_CONTA_RECEBER PRIMARY KEY (ID)
);

-- Pagamento de uma conta a receber quitada (uma linha por conta quitada).
CREATE TABLE CONTA_RECEBER_PAGTO (
  ID                INTEGER NOT NULL,
  CONTA_RECEBER_ID  INTEGER,
  PAGTO_DATA        DATE,
  PAGTO_VALOR       DOUBLE PRECISION,
  PAGTO_TIPO        SMALLINT,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_CONTA_RECEBER_PAGTO PRIMARY KEY (ID)
);

-- Contas a pagar. O INSERT da janela grava só vencimento, valor, observação,
-- QUITADO e alteração. O resto vem destes padrões (PAGTO_TIPO -1 = em aberto).
CREATE TABLE CONTA_PAGAR (
  ID                INTEGER NOT NULL,
  PESSOA_ID         INTEGER,
  OBSERVACAO        VARCHAR(100),
  VENCIMENTO        DATE,
  PREVISAO_VALOR    DOUBLE PRECISION NOT NULL,
  PREVISAO_DATA     DATE,
  VALOR_TOTAL       DOUBLE PRECISION DEFAULT 0 NOT NULL,
  PAGTO_TIPO        SMALLINT DEFAULT -1 NOT NULL,
  MULTA             DOUBLE PRECISION DEFAULT 0 NOT NULL,
  JUROS             DOUBLE PRECISION,
  DESCONTO          DOUBLE PRECISION,
  QUITADO           INTEGER DEFAULT 0 NOT NULL,
  ALTERACAO_USU_ID  INTEGER NOT NULL,
  ALTERACAO_DATA    TIMESTAMP NOT NULL,
  CONSTRAINT PK_CONTA_PAGAR PRIMARY KEY (ID)
);

-- Produtos. ESTOQUE (calculado) é acrescentado no fim deste arquivo.
CREATE TABLE PRODUTO (
  ID                INTEGER NOT NULL,
  CODIGO            VARCHAR(20),                -- caixa aceita 20
  DESCRICAO         VARCHAR(50) NOT NULL COLLATE UNICODE,  -- a caixa fica limitada a 50
  VALOR_VENDA       NUMERIC(18,2) NOT NULL,
  ATIVO             CHAR(1),                    -- '1' ativo, '0' inativo
  CRIACAO_USU_ID    INTEGER,
  CRIACAO_DATA      TIMESTAMP,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_PRODUTO PRIMARY KEY (ID)
);

-- Movimentos de estoque: QUANTIDADE positiva entra, negativa sai.
CREATE TABLE PRODUTO_ESTOQUE (
  ID                INTEGER NOT NULL,
  DATA              TIMESTAMP NOT NULL,
  QUANTIDADE        NUMERIC(18,4) NOT NULL,
  VALOR_UNITARIO    NUMERIC(18,4) NOT NULL,
  OBS               VARCHAR(50),
  PRODUTO_ID        INTEGER NOT NULL,
  PESSOA_ID         INTEGER,
  CRIACAO_USU_ID    INTEGER NOT NULL,
  CRIACAO_DATA      TIMESTAMP NOT NULL,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_PRODUTO_ESTOQUE PRIMARY KEY (ID)
);

-- Empresa operadora (uma linha, impressa nos cupons e relatórios).
-- FANTASIA é preenchida com a razão social quando vazia: mesma largura.
CREATE TABLE EMPRESA (
  ID_EMPRESA        INTEGER NOT NULL,
  RAZAO_SOCIAL      VARCHAR(150) COLLATE UNICODE,
  INSCRICAO         VARCHAR(30),
  CNPJ              VARCHAR(20),
  ENDERECO          VARCHAR(100),
  NUMERO            VARCHAR(20),
  COMPLEMENTO       VARCHAR(50),
  BAIRRO            VARCHAR(50),
  CIDADE            VARCHAR(50),
  FANTASIA          VARCHAR(150),
  UF                VARCHAR(2),
  CEP               VARCHAR(9),
  TELEFONE          VARCHAR(15),
  CRIACAO_USU_ID    INTEGER,
  CRIACAO_DATA      TIMESTAMP,
  ALTERACAO_USU_ID  INTEGER,
  ALTERACAO_DATA    TIMESTAMP,
  CONSTRAINT PK_EMPRESA PRIMARY KEY (ID_EMPRESA)
);

-- Usuários. SENHA guarda sal:hash PBKDF2 (97 caracteres). Folga até 128.
CREATE TABLE USUARIO (
  ID_USUARIO        INTEGER NOT NULL,
  NOME_USUARIO      VARCHAR(70) COLLATE UNICODE,
  ATIVO             CHAR(1),                    -- '1' ativo, '0' inativo
  SENHA             VARCHAR(128),
  ID_GRUPO_USUARIO  INTEGER,
  CONSTRAINT PK_USUARIO PRIMARY KEY (ID_USUARIO)
);

-- Grupos de usuários.
CREATE TABLE GRUPO_USUARIO (
  ID_GRUPO_USUARIO    INTEGER NOT NULL,
  NOME_GRUPO_USUARIO  VARCHAR(100) COLLATE UNICODE,
  ID_EMPRESA          INTEGER,
  CONSTRAINT PK_GRUPO_USUARIO PRIMARY KEY (ID_GRUPO_USUARIO)
);

-- Direitos de um grupo por módulo do menu ('S'/'N').
CREATE TABLE NIVEL_ACESSO_GRUPO_USUARIO (
  ID_NIVEL          INTEGER NOT NULL,
  DESCRICAO         VARCHAR(100),
  LIBERADO          CHAR(1),
  INCLUI            CHAR(1),
  EXCLUI            CHAR(1),
  ALTERA            CHAR(1),
  ID_GRUPO_USUARIO  INTEGER NOT NULL,
  ID_MODULO         INTEGER,
  CONSTRAINT PK_NIVEL_ACESSO_GRUPO_USUARIO PRIMARY KEY (ID_NIVEL)
);

-- Configuração compartilhada: uma única linha, ID_REGISTRO = 1 (05_seed.sql).
-- VALIDACAO_DOC: 0 nenhuma, 1 RG, 2 CPF, 3 RG e CPF obrigatórios.
-- MULTA (% uma vez) e JUROS (% ao dia) com quatro casas: 0,033 % não pode virar 0,03.
CREATE TABLE CONFIGURACAO (
  ID_REGISTRO                    INTEGER NOT NULL,
  VALIDACAO_DOC                  INTEGER,
  CAMINHO_RELATORIO              VARCHAR(500),  -- pasta (caminhos longos no Linux)
  MULTA                          NUMERIC(18,4),
  JUROS                          NUMERIC(18,4),
  GERA_IDENTIFICADOR_AUTOMATICO  INTEGER,
  TEMPO_MAXIMO_SAIDA_TICKET      INTEGER,
  CAMINHO_FOTO_CAMERA            VARCHAR(500),  -- pasta (caminhos longos no Linux)
  GERA_CONTA_RECEBER_AUTOMATICO  INTEGER,
  CONSTRAINT PK_CONFIGURACAO PRIMARY KEY (ID_REGISTRO),
  CONSTRAINT CK_CONFIGURACAO_UNICA CHECK (ID_REGISTRO = 1)
);

-- Estoque do produto = soma dos seus movimentos. Calculado na leitura: nenhuma
-- estação grava PRODUTO, então vendas simultâneas não disputam a linha.
ALTER TABLE PRODUTO ADD ESTOQUE NUMERIC(18,4) COMPUTED BY (
  COALESCE((SELECT SUM(E.QUANTIDADE) FROM PRODUTO_ESTOQUE E
            WHERE E.PRODUTO_ID = PRODUTO.ID), 0)
);

-- Na ordem das colunas do cadastro: depois de VALOR_VENDA.
ALTER TABLE PRODUTO ALTER ESTOQUE POSITION 5;
