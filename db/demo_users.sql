-- Demo users of `fabrica serve`, without passwords: a person on the machine
-- itself picks one from a list. A front listening beyond loopback refuses them.
INSERT INTO GRLAUSUA (AUSUA_USUARIO, AUSUA_NIVEL, AUSUA_SENHA) VALUES ('FABRICA        ', '9', NULL);
INSERT INTO GRLAUSUA (AUSUA_USUARIO, AUSUA_NIVEL, AUSUA_SENHA) VALUES ('ANA            ', '9', NULL);
INSERT INTO GRLAUSUA (AUSUA_USUARIO, AUSUA_NIVEL, AUSUA_SENHA) VALUES ('JANELA         ', '9', NULL);
INSERT INTO GRLAUSUA (AUSUA_USUARIO, AUSUA_NIVEL, AUSUA_SENHA) VALUES ('VISITANTE      ', '1', NULL);
