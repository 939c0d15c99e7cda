-- Rows every fabrica database needs, demo or not: the message catalogue that
-- SYNOTE reads, the task register that SYTASKS reads, the origins of items
-- that RTN50170 reads and the document statuses that order generation reads.
-- Texts are written with their accents; the records hold Latin-1, one byte a
-- character, so each text is at most 62 characters (message fields are 62
-- bytes wide).

-- Messages set by the system's modules.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00019', 'Item de procedência compra não pode gerar ordem de produção');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00063', 'Componente com documento inativo');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00195', 'Ordem de produção não encontrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00231', 'Ordem de produção já encerrada ou terminada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00236', 'Quantidade não é múltiplo do pedido múltiplo do item');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00239', 'Quantidade a fabricar não informada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00240', 'Quantidade abaixo do lote econômico do item');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00241', 'Aplicação não permite ordem de produção');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00255', 'Usuário sem nível de acesso para esta opção');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00330', 'Nenhuma opção disponível para este usuário');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00370', 'Registro não encontrado');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00597', 'Limite de linhas atingido; restrinja a seleção');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('00931', 'Produto/revisão sem componentes na estrutura');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('01813', 'Usuário sem permissão para gerar ordens de produção');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('01956', 'Item sem parâmetros de estoque cadastrados');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('02078', 'Documento de frete não encontrado para a nota');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('02088', 'Produto/revisão deve ter componentes na estrutura');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('02089', 'Componente/revisão não usado em produto com revisão efetiva');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('02122', 'Produto/revisão não pode ter componentes na estrutura');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('02124', 'Componente/revisão não usado em nenhuma estrutura');

-- Messages of fabrica's own services and safeguards (09001-09099).
-- 09001-09019: task register, settings, locks and the screen services.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09001', 'Programa não cadastrado no registro de tarefas');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09002', 'Caminho do programa inválido no registro de tarefas');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09003', 'Registro de tarefas indisponível; veja o erro do banco');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09010', 'Usuário sem preferências gravadas para este programa');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09011', 'Preferências do usuário não gravadas; veja o erro do banco');
-- 09020-09029: rescheduling of planning events.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09020', 'Árvore de eventos aponta evento inexistente; passada encerrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09021', 'Apontadores da árvore de eventos em ciclo; passada encerrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09022', 'Árvore de eventos com mais de 30 níveis; passada encerrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09023', 'Evento raiz não encontrado; nada foi alterado');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09024', 'Procedência sem cadastro em GRLAPROC; tratada como fabricada');
-- 09080-09089: requests refused before anything is written.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09080', 'Pedido com byte nulo na chave; nada foi alterado');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09081', 'Calendário não cobre hoje ou a entrega; nada foi alterado');
-- 09030-09039: production-order generation.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09030', 'Componente necessita de si mesmo pela estrutura (ciclo)');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09031', 'Registro já bloqueado por outro usuário ou programa');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09032', 'Calendário de fábrica não cobre as datas da ordem');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09033', 'Item/revisão sem dados de engenharia');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09034', 'Item não cadastrado');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09035', 'Aplicação inválida para o item');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09036', 'Item sem aplicação cadastrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09037', 'Falha de leitura ou gravação; veja o erro do banco');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09038', 'Função desconhecida da rotina');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09039', 'Dados da chamada incompletos ou inválidos');
-- 09040-09049: the window frame.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09040', 'Programa já está em uso nesta sessão; não foi aberto de novo');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09041', 'Selecione uma linha da lista antes desta opção');
-- 09050-09059: the inquiry windows INQP7030, INQP7280, INQP7170 and RTN50340.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09050', 'Localização de estoque não cadastrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09051', 'Localização de estoque não lida; veja o erro do banco');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09052', 'Função desconhecida do leitor de localizações');
-- 09060-09069: the purchase-requisition data service.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09060', 'Requisição de compra não cadastrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09061', 'Requisição de compra não lida; veja o erro do banco');
-- 09070-09079: generation runs.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09070', 'Conexão com o banco perdida; geração interrompida');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09071', 'Geração deste usuário e programa já em andamento');
-- 09082-09099: the outside routines of the production-order generation window.
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09082', 'Usuário sem permissões cadastradas nesta empresa e unidade');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09083', 'Parâmetros de planejamento não cadastrados para a unidade');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09084', 'Aplicação não cadastrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09085', 'Situação de documento do item não cadastrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09086', 'Situação de documento inativa; item não pode ser produzido');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09087', 'Revisão do item não cadastrada');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09088', 'Revisão do item ainda não efetiva');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09089', 'Data inválida');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09090', 'Data fora da faixa do carimbo de tempo (1970 a 2286)');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09091', 'Data fora do calendário de fábrica');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09092', 'Data não é dia de produção no calendário de fábrica');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09093', 'Item e referência bloqueados');
INSERT INTO GRLANOTE (ANOTE_CODIGO, ANOTE_TEXTO) VALUES ('09094', 'Item e referência não bloqueados nesta janela');

-- The task register: the module path of every window program a window may
-- open. A program that is not here cannot be opened.
INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES ('INQP7030', 'PGMS\INQ\INQP7030.DLL                   ');
INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES ('INQP7110', 'PGMS\INQ\INQP7110.DLL                   ');
INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES ('INQP7170', 'PGMS\INQ\INQP7170.DLL                   ');
INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES ('INQP7180', 'PGMS\INQ\INQP7180.DLL                   ');
INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES ('INQP7280', 'PGMS\INQ\INQP7280.DLL                   ');
INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES ('MRPPMOGN', 'PGMS\MRP\MRPPMOGN.DLL                   ');
-- Origins of items (RTN50170): "C" for the bought ones, "F" for the made.
INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('F', 'F');
INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('C', 'C');
INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('I', 'C');
INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('B', 'F');
-- Document statuses of items (MRPVMOGN, RTN50330): "S" in ASTDC_INATIVO keeps
-- an item out of order generation.
INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES ('01', 'N');
INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES ('02', 'N');
INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES ('09', 'S');
