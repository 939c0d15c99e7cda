-- Demo data of the production-order generation window (MRPPMOGN) and its
-- outside routines, company "01", unit "SP01". It builds on the items of
-- demo_generation.sql. Every value is written at its full width.

-- Permissions (RTN50310): eleven flags, "S" allowed, in this order:
--    1 inquire   2 add       3 change   4 delete    5 print
--    6 generate production orders        7 release orders
--    8 close orders          9 reschedule           10 parameters
--   11 administer
-- FABRICA: the default user of `fabrica window`: every permission.
INSERT INTO GRLAPERM (APERM_EMPRESA, APERM_UNIDADE, APERM_MATRICULA, APERM_PERMISSOES) VALUES ('01', 'SP01    ', 'FABRICA        ', 'SSSSSSSSSSS');
-- ANA: a planner.
INSERT INTO GRLAPERM (APERM_EMPRESA, APERM_UNIDADE, APERM_MATRICULA, APERM_PERMISSOES) VALUES ('01', 'SP01    ', 'ANA            ', 'SSSSSSSSSNN');
-- JANELA: the user the window tests run as.
INSERT INTO GRLAPERM (APERM_EMPRESA, APERM_UNIDADE, APERM_MATRICULA, APERM_PERMISSOES) VALUES ('01', 'SP01    ', 'JANELA         ', 'SSSSSSSSSSN');
-- VISITANTE: may look and print, not generate: the window refuses with 01813.
INSERT INTO GRLAPERM (APERM_EMPRESA, APERM_UNIDADE, APERM_MATRICULA, APERM_PERMISSOES) VALUES ('01', 'SP01    ', 'VISITANTE      ', 'SNNNSNNNNNN');

-- Planning parameters of the unit (RTN50250, RTN50230, RTN50220). The
-- positions that mean something here, from 1:
--   PARAM-PLANEJ-1 (124):
--      84 "S"  the quantity may not be below the economic lot
--      85 "S"  bought items (origin class "C") are refused (00019)
--      86, 89, 90, 123 "N"  order flags handed on to the new orders
--     118 "N"  an engineering look-up failure is not ignored
--   every other position a space.
--   PARAM-PLANEJ-2A (80) and 2B (20): read and handed on only.
--   PARAM-PLANEJ-3 (50):
--      1-15 "LINHA-AGRO"  the application the reference routine prefers
--      31 "N"  the item's reference is not looked up when the item is typed
--      35 "N"  order flag handed on to the new orders
--      38 "N"  orders do not copy the typed reference
--      39 "N"  the typed reference is not registered for the item
--   every other position a space.
INSERT INTO GRLAPARM (APARM_EMPRESA, APARM_UNIDADE, APARM_PLANEJ_1, APARM_PLANEJ_2A, APARM_PLANEJ_2B, APARM_PLANEJ_3) VALUES ('01', 'SP01    ',
 '                                                                                   SSN  NN                           N    N ',
 'PLANEJAMENTO SEMANAL DA UNIDADE SP01                                            ',
 'PCP-SP01            ',
 'LINHA-AGRO                    N   N  NN           ');

-- Applications (RTN50130). Thirteen flags, "S" yes, in this order: active,
-- sales, purchasing, production, stock, costs, billing, engineering,
-- quality, maintenance, export, warranty, blocked. PROJ-BOMBAS allows
-- production orders; ASSIST-TECNICA does not (the window refuses with 00241).
INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_SIGLA, AAPLC_TIPO, AAPLC_COD_CLIENTE, AAPLC_NOME_CLIENTE, AAPLC_PEDIDO_CLIENTE, AAPLC_COD_PROJETO, AAPLC_RESPONSAVEL, AAPLC_CENTRO_CUSTO, AAPLC_CONTA_CONTABIL, AAPLC_DATA_INICIO, AAPLC_DATA_FIM, AAPLC_DATA_CADASTRO, AAPLC_QTD_PREVISTA, AAPLC_VALOR_PREVISTO, AAPLC_MOEDA, AAPLC_PRIORIDADE, AAPLC_SITUACAO, AAPLC_INDICADORES)
VALUES ('PROJ-BOMBAS    ', 'Projeto de irrigação - motobombas 2CV   ', 'IRRIG-01  ', 'PJ', 'C000451   ', 'Cooperativa Agrícola Vale do Paraná     ', 'PV-2026/0187   ', 'PRJ-IRRIG-2026 ', 'ANA            ', 'CC-310    ', '3.1.02.004          ', '20260901', '20270630', '20260815', 1200, 486000.00, 'BRL', '2', 'A', 'SSSSSSSSSSNNN');
INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_SIGLA, AAPLC_TIPO, AAPLC_COD_CLIENTE, AAPLC_NOME_CLIENTE, AAPLC_PEDIDO_CLIENTE, AAPLC_COD_PROJETO, AAPLC_RESPONSAVEL, AAPLC_CENTRO_CUSTO, AAPLC_CONTA_CONTABIL, AAPLC_DATA_INICIO, AAPLC_DATA_FIM, AAPLC_DATA_CADASTRO, AAPLC_QTD_PREVISTA, AAPLC_VALOR_PREVISTO, AAPLC_MOEDA, AAPLC_PRIORIDADE, AAPLC_SITUACAO, AAPLC_INDICADORES)
VALUES ('ASSIST-TECNICA ', 'Assistência técnica e peças de reposição', 'ASSIST    ', 'AT', 'C000090   ', 'Bombas Ribeirão Comércio Ltda           ', 'PV-2026/0042   ', '               ', 'FABRICA        ', 'CC-520    ', '3.1.05.001          ', '20260101', '20261231', '20251210', 0, 35000.00, 'BRL', '5', 'A', 'SSSNSSSNSNNSN');

-- GB-2400, a made base plate for the default-quantity case: economic lot 50
-- and order multiple 12 (the window proposes 50), with a small structure of
-- two bought parts. Revision A is effective since 5 January 2026.
INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, AITCD_STS_DOCUM) VALUES ('GB-2400         ', 'BASE SOLDADA PARA MOTOBOMBA                            ', 'PC  ', '01');
INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA, AITDT_COD_DESENHO, AITDT_REV_ATUAL) VALUES ('01', 'SP01    ', 'GB-2400         ', 'F', 'DES-GB2400     ', 'A ');
INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, APEST_PRZ_ENTREGA, APEST_CICLO_FAB,
 APEST_ANTECIPACAO, APEST_LT_ECONOMICO, APEST_PED_MULTIPLO, APEST_TIPO_APLC)
VALUES ('01', 'SP01    ', 'GB-2400         ', 2, 3, '0000', 50, 12, 'S');
INSERT INTO ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, AESTE_REV_COMP, AESTE_QTD_UTIL, AESTE_SEQ_MONTAGEM, AESTE_LISTA, AESTE_LINHA, AESTE_COMPL) VALUES ('GB-2400         ', 'A ', 'GB-4100         ', '  ', 1.5, '010', '001', '001', '000');
INSERT INTO ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, AESTE_REV_COMP, AESTE_QTD_UTIL, AESTE_SEQ_MONTAGEM, AESTE_LISTA, AESTE_LINHA, AESTE_COMPL) VALUES ('GB-2400         ', 'A ', 'GB-4300         ', '  ', 4, '020', '001', '002', '000');
INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, AIREV_DATA_EFE, AIREV_REV_FO, AIREV_CODIGO_FO_1, AIREV_CODIGO_FO_2, AIREV_DATA_LIB, AIREV_DATA_ALT) VALUES ('GB-2400         ', 'A ', '20260105', '01', 'FO-GB2400      ', 'RT-GB2400      ', '20260110', '20260110');
INSERT INTO ENGAAPLI (AAPLI_COD_ITEM, AAPLI_APLICACAO, AAPLI_PADRAO, AAPLI_ATIVA) VALUES ('GB-2400         ', 'LINHA-AGRO     ', 'S', 'S');
