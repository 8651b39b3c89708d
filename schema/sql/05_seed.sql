/*
  Linhas com que o banco é entregue. Nenhum programa insere em CONFIGURACAO
  nem cria a primeira empresa. O primeiro grupo recebe o primeiro usuário
  administrador, que o criador do banco insere com a senha informada na
  criação (ele procura o grupo pelo menor ID_GRUPO_USUARIO).
*/

-- Configuração compartilhada: sem validação de documentos, multa de 2 % e juros
-- de 0,033 % ao dia, identificador de ticket automático, 15 minutos para sair
-- depois do pagamento, sem geração automática de contas a receber. As pastas
-- ficam vazias até serem informadas na janela de configurações.
INSERT INTO CONFIGURACAO (ID_REGISTRO, VALIDACAO_DOC, CAMINHO_RELATORIO, MULTA, JUROS,
                          GERA_IDENTIFICADOR_AUTOMATICO, TEMPO_MAXIMO_SAIDA_TICKET,
                          CAMINHO_FOTO_CAMERA, GERA_CONTA_RECEBER_AUTOMATICO)
VALUES (1, 0, '', 2, 0.033, 1, 15, '', 0);

-- Empresa de demonstração, a ser trocada no cadastro de empresas.
INSERT INTO EMPRESA (ID_EMPRESA, RAZAO_SOCIAL, INSCRICAO, CNPJ, ENDERECO, NUMERO,
                     COMPLEMENTO, BAIRRO, CIDADE, FANTASIA, UF, CEP, TELEFONE,
                     CRIACAO_DATA)
VALUES (0, 'EMPRESA DEMONSTRACAO LTDA', '', '00.000.000/0000-00', 'RUA EXEMPLO', '100',
        '', 'CENTRO', 'SAO PAULO', 'EMPRESA DEMONSTRACAO', 'SP', '01000-000',
        '(11) 0000-0000', CURRENT_TIMESTAMP);

-- Grupo do primeiro administrador. Sem linhas de direitos, o primeiro login
-- cria as de cada módulo liberadas.
INSERT INTO GRUPO_USUARIO (ID_GRUPO_USUARIO, NOME_GRUPO_USUARIO, ID_EMPRESA)
SELECT 0, 'Administradores', MIN(ID_EMPRESA) FROM EMPRESA;
